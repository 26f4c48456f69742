#pragma once
// The configurations known to the information-only run: the built-in ones and, in power-user
// mode, those of the user's script, combined, checked and resolved as a planning run would, then
// each written as its configuration report.
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "catalogue/schema.h"

namespace vt {

// Writes the section to `file` (debug dumps and a script's syntax error go to `screen`). Returns
// false after a syntax error in the script: the report ends there. A combination, check or
// inheritance problem is written in place of the listing and the report goes on.
bool outschemata(std::ostream& file, std::ostream& screen, const Symtree& table, const std::vector<SchemaDef>& presets,
                 const HP& builtin, const HP& run, const OptionSet& opts, const std::string& scriptName);

}  // namespace vt
