#include "reports/presets_report.h"

#include "catalogue/helpers.h"
#include "configuration/check.h"
#include "configuration/combine.h"
#include "configuration/inherit.h"
#include "configuration/loader.h"
#include "core/interrupt.h"
#include "reports/schema_report.h"

namespace vt {
namespace {

// A heading followed by one record per line, the first on the heading's line.
void dumpSchemas(std::ostream& screen, const char* heading, const std::vector<SchemaDef>& schemas) {
    screen << heading;
    for (std::size_t i = 0; i < schemas.size(); ++i) {
        pollInterrupt();
        screen << (i ? "\n" : "") << showSchemaDef(schemas[i]);
    }
    screen << "\n";
}

}  // namespace

bool outschemata(std::ostream& file, std::ostream& screen, const Symtree& table, const std::vector<SchemaDef>& presets,
                 const HP& builtin, const HP& run, const OptionSet& opts, const std::string& scriptName) {
    file << "\nPRESET CONFIGURATIONS:\n";
    const bool power = opts(Options::PowerUser);
    SchemaLoad users = power ? inPschema(scriptName) : SchemaLoad{};
    if (!users.message.empty()) {
        screen << "\nProblem processing schema script: " << users.message << "\n";
        return false;
    }

    auto combined = scomb(superok, presets, users.schemas, builtin.exclusives, power);
    // Without built-in configurations the combination gives an empty text: nothing to list.
    std::vector<SchemaDef> schemas;
    std::string problems;
    if (combined.failed()) {
        problems = combined.message();
    } else {
        schemas = std::move(combined.value());
        // A long script makes hundreds of configurations: each one's check, dump and report polls
        // for CTRL-C, so an interrupt is taken while they are written, not after all of them.
        for (const SchemaDef& s : schemas) {
            pollInterrupt();
            problems += checkschema(table, opts, s);
        }
    }
    if (!problems.empty()) {
        file << problems << "\n\n";
        return true;
    }

    if (opts(Options::Debug)) dumpSchemas(screen, "Raw (scomb-ed) Schemata: ", schemas);
    auto inherited = schinhall(run, schemas);
    if (inherited.failed()) {
        file << inherited.message() << "\n\n";
        return true;
    }
    std::vector<SchemaDef> listing(inherited.value().rbegin(), inherited.value().rend());
    if (opts(Options::Debug)) dumpSchemas(screen, "Inherited Schemata: ", listing);
    mapio(
        [&](const SchemaDef& s) {
            pollInterrupt();
            dschema(file, builtin, opts, table, s, builtin.defschname);
            file << "\n";
        },
        listing);
    file << "\n";
    return true;
}

}  // namespace vt
