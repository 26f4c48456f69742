#pragma once
// The built-in degree program of this build: a Bachelor of Computer Science of Drenquil.
//
// Everything here is constant data of the edition, made when first read and kept for the whole
// run: the 119 course records, the 15 named sets and the credit rules over them, the symbol
// table, the parameters record and the four preset configurations. Course records are numbered
// 18 to 137 (125 is the set "Free Elective", not a record) and reached by number.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"

namespace vt {

// The edition identifier; report files take their default names from it.
inline constexpr const char* vekPrintname = "Drenquil";

// The three subject prefixes that have sets of their own (tested by the credit rule vekRule_3).
inline constexpr const char* kPrefixSet15 = "CALV";
inline constexpr const char* kPrefixSet16 = "CDAT";
inline constexpr const char* kPrefixSet17 = "LOGQ";

// ---- course records ----------------------------------------------------------------------------
// The record numbered n (18..137, not 125); any other number stops the run.
const Course& vekCourse(int n);
// All 119 records in record order: 18..124, then 126..137.
const Courses& vekCourses();

// ---- named sets ------------------------------------------------------------------------------
const CourseSet& vekSet_4();    // "AllCourses" (hidden)
const CourseSet& vekSet_5();    // "partA"
const CourseSet& vekSet_6();    // "A y1 Calculus & Algebra" (hidden)
const CourseSet& vekSet_7();    // "level 1" (hidden)
const CourseSet& vekSet_8();    // "level 3+" (hidden)
const CourseSet& vekSet_9();    // "partB"
const CourseSet& vekSet_10();   // "B essence" (hidden)
const CourseSet& vekSet_11();   // "partC"
const CourseSet& vekSet_12();   // "electives"
const CourseSet& vekSet_13();   // "partD"
const CourseSet& vekSet_14();   // "nonBCompSc"
const CourseSet& vekSet_15();   // the first subject prefix (hidden)
const CourseSet& vekSet_16();   // the second subject prefix (hidden)
const CourseSet& vekSet_17();   // the third subject prefix (hidden)
const CourseSet& vekSet_125();  // "Free Elective" (hidden)

// The symbol-table entry of the set with that binding (name, visibility, test); any other
// binding stops the run.
SS vekSetEntry(int binding);

// The eleven compulsory courses, in the order the test of "partA" names them.
const Courses& vekMusthaves();

// ---- credit rules ------------------------------------------------------------------------------
const CreditRule& vekRule_0();
const CreditRule& vekRule_1();
const CreditRule& vekRule_2();
const CreditRule& vekRule_3();
const CreditRule& vekRule_mainrule();
// At least 48 credit in the whole list, whatever the kind of each entry.
const CreditRule& creditRule48();

// ---- the edition's values handed to the driver ---------------------------------------------------
const Symtree& vekSymtab();
const HP& vekParams();
const std::vector<SchemaDef>& vekSchemata();

const Courses& vekUniverse();
const std::vector<CourseOrSet>& vekPriorities();

}  // namespace vt
