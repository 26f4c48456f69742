#pragma once
// The two catalogue writers of the information-only report: the members of one named set, and
// one printed block per course of the symbol table.
#include <functional>
#include <ostream>
#include <string>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"

namespace vt {

// The heading line of the set (its name quoted), then the key of every course of `courses` that
// belongs to it, one per line in list order (a course listed twice is written twice), then an
// empty line.
void outset(std::ostream& out, const Courses& courses, const NamedSet& set);

// Turns one course entry (of any variant) into its printed block.
using CoursePrinter = std::function<std::string(const Course&)>;

// For every course entry of the table in ascending name order: the printer's text unchanged,
// then a line of sixteen hyphens. Set entries write nothing.
void dumpcourses(std::ostream& out, const CoursePrinter& printer, const Symtree& table);

}  // namespace vt
