#pragma once
// The check of one configuration against the catalogue.
#include <string>

#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"

namespace vt {

// The configuration's problems, one line per kind of problem found (each ending with "\n"), in
// a fixed order; the empty text when it has none. Names are only compared and looked up.
std::string checkschema(const Symtree& table, const OptionSet& opts, const SchemaDef& schema);

}  // namespace vt
