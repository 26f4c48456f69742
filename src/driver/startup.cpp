// The run from its start to its end: the start-up steps, the reports before the reload loop, and
// the stop that ends a run on a failure.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "catalogue/text.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "driver/driver.h"
#include "planner/studyterms.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "reports/help.h"
#include "reports/inforun.h"
#include "reports/params_report.h"

namespace vt {
namespace {

// A validity bound as the validity line shows it: year "/" term, or "anytime".
std::string showBound(const std::optional<When>& w) {
    return w ? showInt(w->wyr) + "/" + w->wsm : std::string("anytime");
}

// A (term, year) pair in the text form of values.
std::string showPair(const When& w) { return "(" + showString(w.wsm) + "," + showInt(w.wyr) + ")"; }

// Whether P (absent: no bound) lies no later than (t, y).
bool notLater(const HP& hp, const std::optional<When>& p, const std::string& t, std::int64_t y) {
    return cstimeLE(hp.semseq, p, t, y);
}

// Closes the report file of the final state; a write that fails on the way is a failure.
void closeReportFile(const PrintFile& pf) {
    if (!pf.isOpen()) return;
    const PrintFile::Open& f = pf.openState();
    f.file->flush();
    if (auto* fs = dynamic_cast<std::ofstream*>(f.file.get())) fs->close();
    if (f.file->fail()) throw IoFailure(f.name + ": close: the report file could not be written");
}

// The text shown after "Stop: " for a failure: its own text, or, for one that has none, what kind
// of failure it was, so that the stop never shows an empty reason.
std::string stopReason(const std::exception& e) {
    const char* what = e.what();
    if (what != nullptr && *what != '\0') return what;
    const char* mangled = typeid(e).name();
    int status = -1;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string("unexplained failure (") + (status == 0 && name ? name.get() : mangled) + " without a text)";
}

}  // namespace

std::string dropexe(const std::string& name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0) return name.substr(0, name.size() - 4);
    return name;
}

void checkVisible(const HP& builtin, const std::vector<SchemaDef>& presets) {
    std::vector<std::string> undefined = builtin.exclusives.value_or(std::vector<std::string>{});
    for (const SchemaDef& s : presets) {
        auto at = std::find(undefined.begin(), undefined.end(), s.schname);
        if (at != undefined.end()) undefined.erase(at);
    }
    if (undefined.empty()) return;
    std::vector<std::string> quoted;
    for (const std::string& n : undefined) quoted.push_back(showString(n));
    throw Fatal("undefined configuration(s) in #publicwith: " + bracketed(quoted));
}

void validityWarnings(std::ostream& out, const HP& builtin, const std::string& term, std::int64_t year) {
    const bool fromOK = notLater(builtin, builtin.syfrom, term, year);
    const bool untilOK = !builtin.syuntil || notLater(builtin, When{term, year}, builtin.syuntil->wsm, builtin.syuntil->wyr);
    if (fromOK && untilOK) return;
    const std::string until = "program's predefined \"valid until\" date of ";
    const std::string from = "program's predefined \"valid from\" date of ";
    if (fromOK)
        out << "\n*** Warning - " << until << showPair(*builtin.syuntil) << " precedes starting (term,year)\n";
    else if (untilOK)
        out << "\n*** Warning - starting (term,year) precedes " << from << showPair(*builtin.syfrom) << "\n";
    else
        out << "\n*** Warning - " << until << showPair(*builtin.syuntil) << " precedes " << from
            << showPair(*builtin.syfrom) << "\n";
}

int exec1(const DriverEnv& env, const Symtree& table, const std::vector<SchemaDef>& presets, const HP& builtin,
           const std::vector<std::string>& args) {
    std::ostream& out = env.out;
    out << std::unitbuf;
    out << "Applicable to study plans with start dates: (from " << showBound(builtin.syfrom) << ") (until: "
        << showBound(builtin.syuntil) << ")\n";

    const CmdLine cmdline = getopts(args);
    if (cmdline.has(Options::PowerUser)) {
        askLine(out, "\nPOWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C", env.in);
    }
    // The whole command line is settled (and a malformed one has stopped the run) before the
    // start-up goes on.
    const OptionSet opts = cmdline.opts();
    out << "\n";
    if (opts(Options::Debug)) {
        std::vector<std::string> quoted;
        for (const std::string& a : args) quoted.push_back(showString(a));
        out << "Command line args: " << bracketed(quoted) << "\n";
    }

    const std::string progname = programName(env.argv0);
    const std::string progbase = dropexe(progname);
    const std::string defscript = progbase + ".dds";
    const std::int64_t thisyear = env.utcYear();

    const RunParams answers = getparams(env, builtin, args, cmdline, defscript, thisyear);
    const std::string script = answers.rpscript.empty() ? defscript : answers.rpscript;
    const std::string term = answers.rpterm.value_or(builtin.semstart);
    const std::int64_t year = answers.rpyear.value_or(thisyear);

    checkVisible(builtin, presets);
    validityWarnings(out, builtin, term, year);
    const HP runHP = applyparams(builtin, answers, term);
    const When start{term, year};

    // The reports of the start-up: each on the screen when its own option asks for it, and in
    // information-only mode into the report file too, which the information sections then finish.
    const bool infoOnly = opts(Options::InfoOnly);
    if (infoOnly || opts(Options::Help) || opts(Options::Verbose)) {
        const RunFacts facts{opts,
                             table,
                             presets,
                             builtin,
                             runHP,
                             answers.rpterm,
                             answers.rpyear,
                             answers.rpdur,
                             cmdline.mopt().has_value(),
                             cmdline.zopt().has_value(),
                             year,
                             script,
                             progname,
                             progbase,
                             outsetnams(opts, table)};
        std::optional<NewFile> info = getinfohandle(opts, progbase, env.in, out);
        auto write = [&](Options mode, const std::function<void(std::ostream&)>& report) {
            if (opts(mode)) report(out);
            if (info) report(*info->stream);
        };
        write(Options::Help, [](std::ostream& o) { dhelp(o); });
        write(Options::Verbose, [&](std::ostream& o) { outparams(o, facts); });
        if (info) return infosections(*info->stream, out, facts) ? 0 : 1;
    }

    PrintFile last = reloadloop(env, table, opts, runHP, start, PrintFile::unopened(progbase), presets, script);
    closeReportFile(last);
    return 0;
}

int execute(const DriverEnv& env, const Symtree& table, const std::vector<SchemaDef>& presets, const HP& builtin,
            const std::vector<std::string>& args) {
    std::string failure;
    try {
        return exec1(env, table, presets, builtin, args);
    } catch (const UserInterrupt&) {
        failure = "user interrupt";
    } catch (const std::exception& e) {
        failure = stopReason(e);
    } catch (...) {
        failure = "unknown failure";
    }
    // The stop. The run that reaches it did not do what it was started for: exit status 1. A
    // screen that failed is tried once more (its stream cleared); when the stop cannot be shown,
    // its reason goes to standard error, never to a wait for a line the user cannot be asked for.
    // Its text goes out in one piece, so that no screen shows "Stop: " without its reason. At its
    // read, the end of input and an overlong line end the run at once.
    env.out.clear();
    bool shown = false;
    try {
        env.out << "\n\nStop: " + failure + "\nenter newline to quit\n" << std::flush;
        lastLineIsPrompt(env.out);  // shown again after a stop and continue, as every question's prompt
        shown = true;
        getLine(env.in);
        return 1;
    } catch (const UserInterrupt&) {
        return kExitInterruptedStop;
    } catch (const std::exception& e) {
        const std::string prog = programName(env.argv0);
        if (!shown && failure != e.what()) env.err << prog << ": " << failure << "\n";
        env.err << prog << ": " << e.what() << "\n" << std::flush;
        return 1;
    }
}

}  // namespace vt
