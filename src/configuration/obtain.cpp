/*
 * Turns the user's answer into one effective configuration or a reason for having none. An empty
 * list leads to a dialog whose result goes through schbase; otherwise the chosen configuration
 * goes through schinhs together with the whole list. Both ways end in resolved, which turns a
 * refusal into an error outcome.
 */
#include "configuration/obtain.h"

#include "configuration/dialogs.h"
#include "configuration/inherit.h"

namespace vt {
namespace {

Obtained resolved(const Failable<SchemaDef>& eff, const HP& hp, const OptionSet& opts, const Symtree& table,
                  const std::optional<std::string>& defname) {
    if (eff.failed()) return Obtained{GotSchema::err(eff.message()), std::nullopt, std::nullopt};
    return Obtained{GotSchema::ok(), SchemaReport{hp, opts, table, eff.value(), defname}, eff.value()};
}

}  // namespace

Obtained getschema(const HP& hp, const OptionSet& opts, const Symtree& table, const std::optional<std::string>& defname,
                   const std::vector<SchemaDef>& schemas, Input& in, std::ostream& out) {
    if (schemas.empty()) {
        out << "\nNo Named Study Plan Configuration visible for this program\n";
        SchemaDef adhoc = getpriors(hp, table, in, out);
        return resolved(schbase(hp, adhoc), hp, opts, table, std::nullopt);
    }
    std::pair<GotSchema, std::optional<SchemaDef>> choice;
    try {
        choice = schemadialog(hp, table, defname, schemas, in, out);
    } catch (const EndOfInput&) {
        return Obtained{GotSchema::abort(), std::nullopt, std::nullopt};
    }
    // This test must come before the dereference below, which relies on schemadialog delivering a
    // configuration along with GotOK.
    if (choice.first.kind != GotSchema::GotOK) return Obtained{choice.first, std::nullopt, std::nullopt};
    return resolved(schinhs(hp, *choice.second, schemas), hp, opts, table, defname);
}

}  // namespace vt
