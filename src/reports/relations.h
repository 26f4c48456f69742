#pragma once
// The course relationship summary: for every course of the symbol table in name order, its
// incompatibilities, prerequisite clauses, follow-on courses and exclusions.
#include <ostream>
#include <string>

#include "catalogue/course.h"
#include "catalogue/symtab.h"

namespace vt {

void relsummary(std::ostream& out, const Symtree& table);

// The record of one course entry, every line ending with a newline: the relations of a plain
// course, "block " and the key of a block, the key alone of any other entry.
std::string showrels(const Course& c);

}  // namespace vt
