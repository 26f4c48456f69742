#pragma once
// The block record of a configuration's block of prior-study credit, as the planning run and the
// configuration report both use it.
#include "catalogue/schema.h"
#include "catalogue/symtab.h"

namespace vt {

// A BlockC named after the block's set, with the block's credit and basis courses. The set's
// membership test and the incompatibilities are looked up when first read; the basis courses
// are looked up now (each with lkustc, so a name that is no course stops the run).
Course mkblockc(const Symtree& table, const SchemaBlock& block);

}  // namespace vt
