#pragma once
// Obtaining the one configuration a planning run uses.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "platform/console.h"

namespace vt {

// The configuration report of an obtained configuration, not yet written: everything the report
// writer needs. Nothing of it is computed until it is written (see reports/schema_report.h), so a
// failing look-up surfaces in the middle of that write, after the text before it.
struct SchemaReport {
    HP hp;
    OptionSet opts;
    Symtree table;
    SchemaDef schema;
    std::optional<std::string> defname;
};

// The outcome; with GotOK the report and the effective configuration, else neither.
struct Obtained {
    GotSchema got;
    std::optional<SchemaReport> report;
    std::optional<SchemaDef> schema;
};

// Lets the user choose from the combined list (or, for an empty list, describe prior study and
// required courses) and resolves the answer through its superschemas. The end of input during
// the choice (including a prior-study dialog started from it) is GotAbort; during the prior-study
// dialog of an empty list it passes on as the input failure it is.
Obtained getschema(const HP& hp, const OptionSet& opts, const Symtree& table, const std::optional<std::string>& defname,
                   const std::vector<SchemaDef>& schemas, Input& in, std::ostream& out);

}  // namespace vt
