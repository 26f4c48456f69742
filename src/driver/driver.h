#pragma once
// The program driver: from the command line through the start-up dialogs and the reload loop to
// the planning runs, and the one stop that ends a run on any failure nothing else caught.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "configuration/obtain.h"
#include "driver/cmdline.h"
#include "planner/run.h"
#include "platform/console.h"

namespace vt {

// The six run parameters, settled once per run: the script (empty: the default script), the
// start term, start year, maximum duration, minimum credit and credit threshold (absent: the
// default applies).
struct RunParams {
    std::string rpscript;
    std::optional<std::string> rpterm;
    std::optional<std::int64_t> rpyear, rpdur, rpmincps, rpthresh;
    bool operator==(const RunParams&) const = default;
};

// Where the driver talks to the user and what it hands the planning runs.
struct DriverEnv {
    std::ostream& out;
    std::ostream& err;
    Input& in;
    std::string argv0;                         // the command word as started
    std::function<std::int64_t()> utcYear;     // read once per run
    Dplants dplants;                           // the plan navigator
    Dplanc dplanc;                             // the plan-tree printer of the listing modes
    SearchMaker search{};                      // the search the runs validate with (none: the plain one)
};

// ---- start-up values --------------------------------------------------------------------------

// The name without a trailing ".exe" (lower case only, once, and only at the end).
std::string dropexe(const std::string& name);

// The text of an optional duration in a prompt: "Nothing", or "Just " and the number.
std::string showDuration(const std::optional<std::int64_t>& d);

// ---- parameter dialogs (each asks again until the answer is empty or acceptable) --------------
std::optional<std::int64_t> getstartyear(const DriverEnv& env, std::int64_t defaultYear);
std::optional<std::int64_t> getduration(const DriverEnv& env, const HP& hp);
std::optional<std::int64_t> getmincps(const DriverEnv& env, const HP& hp);
std::optional<std::int64_t> getthreshold(const DriverEnv& env, const HP& hp);
std::optional<std::string> getstartterm(const DriverEnv& env, const HP& hp);
std::string getscript(const DriverEnv& env, const std::string& defscript);

// The six answers: the six dialogs for an empty argument list, else the command line's values
// with a message and the value's dialog for each one that fails its check.
RunParams getparams(const DriverEnv& env, const HP& builtin, const std::vector<std::string>& args,
                    const CmdLine& cmdline, const std::string& defscript, std::int64_t thisyear);

// The built-in record with the run's maximum duration, minimum credit, threshold and start term.
HP applyparams(const HP& builtin, const RunParams& answers, const std::string& startTerm);

// Fails with "undefined configuration(s) in #publicwith: " and the names of `exclusives` that no
// built-in configuration bears (each configuration cancelling one occurrence of its name).
void checkVisible(const HP& builtin, const std::vector<SchemaDef>& presets);
// At most one warning line when the start lies outside the catalogue's validity window.
void validityWarnings(std::ostream& out, const HP& builtin, const std::string& term, std::int64_t year);

// ---- the reload loop ---------------------------------------------------------------------------

// The report-file state for the next planning run: an open file keeps its name and stays open,
// its header mark cleared.
PrintFile headerReset(const PrintFile& pf);

// Pass after pass: read the script, combine and check the configurations, let the user choose
// one and plan with it. Ends when a planning run ends the program or the input ends while a
// configuration is chosen; returns the report-file state then.
PrintFile reloadloop(const DriverEnv& env, const Symtree& table, const OptionSet& opts, const HP& runHP, When start,
                     PrintFile pf, const std::vector<SchemaDef>& presets, const std::string& script);

// One planning run for the chosen configuration: the run's inputs prepared from the pass's
// record and the configuration, then the run itself (with the navigator of env).
std::pair<DPX, PrintFile> planrun(const DriverEnv& env, const Symtree& table, const OptionSet& opts,
                                  const HP& passHP, When start, PrintFile pf, const SchemaDef& schema,
                                  std::string reportText);

// ---- the run -----------------------------------------------------------------------------------

// The whole dialogue of one run (fails towards execute's guard). Returns 0, or 1 when an
// information-only run could not read the script it reports on.
int exec1(const DriverEnv& env, const Symtree& table, const std::vector<SchemaDef>& presets, const HP& builtin,
           const std::vector<std::string>& args);

// exec1 under the one guard; the stop shows any failure and waits for a line. Returns the
// process's exit status: 0 after a normal end, 1 after the stop or when the stop itself fails
// (that failure is written to env.err) and after an information-only run whose script did not
// parse, 252 when the user interrupts the stop.
int execute(const DriverEnv& env, const Symtree& table, const std::vector<SchemaDef>& presets, const HP& builtin,
            const std::vector<std::string>& args);

}  // namespace vt
