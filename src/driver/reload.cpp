// The reload loop: each pass reads the script anew, combines and checks the configurations, lets
// the user choose one and plans with it; the reload prompt stands between passes.
#include <sstream>

#include "catalogue/text.h"
#include "configuration/check.h"
#include "configuration/combine.h"
#include "configuration/loader.h"
#include "configuration/planprep.h"
#include "driver/driver.h"
#include "reports/schema_report.h"

namespace vt {
namespace {

// The reload prompt: whatever is typed before Enter is ignored.
PrintFile reloadPrompt(const DriverEnv& env, const PrintFile& pf) {
    askLine(env.out,
            "\n... again? (reload user schemata) - enter newline when ready to continue, else abort with CTRL-C",
            env.in);
    // Every way back to the top of the loop passes through here, so each new pass starts with the
    // header mark cleared.
    return headerReset(pf);
}

// The names the user may choose in this pass: the record's list (all presets when it has none),
// then the user's configurations in script order.
std::vector<std::string> visibleNames(const HP& runHP, const std::vector<SchemaDef>& presets,
                                      const std::vector<SchemaDef>& users) {
    std::vector<std::string> names;
    // A list that is present but empty is not the same as no list: it makes no preset visible,
    // whereas an absent list makes all of them visible.
    if (runHP.exclusives) names = *runHP.exclusives;
    else
        for (const SchemaDef& s : presets) names.push_back(s.schname);
    for (const SchemaDef& s : users) names.push_back(s.schname);
    return names;
}

// The configuration report as text. Its look-ups happen while it is written, so when one fails
// the text before it is shown before the failure goes on.
std::string reportText(const DriverEnv& env, const SchemaReport& report) {
    std::ostringstream text;
    try {
        writeSchemaReport(text, report);
    } catch (...) {
        env.out << text.str();
        // Rethrowing keeps the original exception and its type for the handlers further up.
        throw;
    }
    return text.str();
}

// Serves the debug output only. An open file named plan.txt whose header is written shows as
// "Right: plan.txt; True".
std::string showPrintFile(const PrintFile& pf) {
    if (!pf.isOpen()) return "Left: " + pf.unopenedState().basename;
    const PrintFile::Open& f = pf.openState();
    return "Right: " + f.name + "; " + (f.headerWritten ? "True" : "False");
}

}  // namespace

PrintFile headerReset(const PrintFile& pf) {
    if (!pf.isOpen()) return pf;
    const PrintFile::Open& f = pf.openState();
    // The new state refers to the same stream as the old one, so later output continues in that
    // file instead of starting it afresh.
    return PrintFile::open(f.name, f.file, false);
}

std::pair<DPX, PrintFile> planrun(const DriverEnv& env, const Symtree& table, const OptionSet& opts,
                                  const HP& passHP, When start, PrintFile pf, const SchemaDef& schema,
                                  std::string reportText) {
    RunConsole console{env.out, env.err, env.in, env.dplants, env.dplanc, env.search};
    return runPlanning(planrunInputs(table, opts, passHP, std::move(start), std::move(pf), schema, std::move(reportText)),
                       console);
}

PrintFile reloadloop(const DriverEnv& env, const Symtree& table, const OptionSet& opts, const HP& runHP, When start,
                     PrintFile pf, const std::vector<SchemaDef>& presets, const std::string& script) {
    std::ostream& out = env.out;
    const bool debug = opts(Options::Debug);
    const bool powerUser = opts(Options::PowerUser);
    for (;;) {
        // Reading inside the loop is what lets the user edit the script while the reload prompt
        // waits and have the change take effect on the next pass.
        const SchemaLoad load = powerUser ? inPschema(script) : inschema(script);
        if (debug) out << "done parsing schema\n";
        if (!load.message.empty()) {
            out << "\nProblem processing schema script: " << load.message << "\n";
            pf = reloadPrompt(env, pf);
            continue;
        }

        const auto combined = scomb(superok, presets, load.schemas, runHP.exclusives, powerUser);
        // A failed combination becomes an empty list so that the debug line below can still be
        // written; its message is picked up afterwards.
        const std::vector<SchemaDef> schemas = combined.failed() ? std::vector<SchemaDef>{} : combined.value();
        if (debug) {
            std::vector<std::string> shown;
            for (const SchemaDef& s : schemas) shown.push_back(showSchemaDef(s));
            out << "Schemata: " << bracketed(shown) << "\n";
        }
        std::string problems;
        if (combined.failed()) problems = combined.message();
        else
            for (const SchemaDef& s : schemas) problems += checkschema(table, opts, s);
        if (!problems.empty()) {
            out << "\nProblem(s) processing configurations: " << problems << "\n";
            pf = reloadPrompt(env, pf);
            continue;
        }

        HP passHP = runHP;
        // The names are built from runHP, not from an earlier pass, so they do not pile up. With A
        // in the record's list and B in the script the pass offers A and B; if the script then has
        // C instead, the next pass offers A and C.
        passHP.exclusives = visibleNames(runHP, presets, load.schemas);
        const Obtained chosen = getschema(passHP, opts, table, runHP.defschname, schemas, env.in, out);

        switch (chosen.got.kind) {
            case GotSchema::GotAbort:
                if (debug) out << showPrintFile(pf) << "\n" << "Flushing ...\n" << std::flush;
                // The state goes back with its file still open; exec1 closes it.
                return pf;
            case GotSchema::GotErr:
                out << chosen.got.message << "\n";
                pf = reloadPrompt(env, pf);
                // Inside the switch this continues the outer loop, while the break below leaves
                // only the switch and goes on to planning.
                continue;
            case GotSchema::GotOK:
                break;
        }
        if (debug) out << "Using Schema: " << showSchemaDef(*chosen.schema) << "\n";
        out << "\nGenerating study plans from year: " << showInt(start.wyr) << " study term: " << showString(start.wsm)
            << "\n\n";
        std::string text = reportText(env, *chosen.report);
        // The text has to be written before the next statement moves it into the planning run.
        out << text << "\n";
        auto [outcome, after] = planrun(env, table, opts, passHP, start, pf, *chosen.schema, std::move(text));
        // The run may hand back a different report-file state from the one it was given, so from
        // here on only the returned one is used, both for ending and for the next pass.
        if (outcome == DPX::Dkill) return after;
        pf = reloadPrompt(env, after);
    }
}

}  // namespace vt
