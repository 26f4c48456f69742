#pragma once
// What the degree program itself asks of every plan: the courses to be found somewhere, the
// credit limits on named sets, and the prioritised courses and sets.
#include <ostream>

#include "catalogue/params.h"
#include "catalogue/symtab.h"

namespace vt {

// Reads musthaves and setlims of the built-in record and priorities of the run's record. Every
// limit's set is looked up first (a limit naming a course or no entry stops the run); a hidden
// set's limit is shown in power-user mode only.
void outreqs(std::ostream& out, const HP& builtin, const HP& run, const Symtree& table, const OptionSet& opts);

}  // namespace vt
