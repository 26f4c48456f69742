// The parameter dialogs of the start-up and the acquisition of the six run parameters.
#include <algorithm>

#include "catalogue/text.h"
#include "driver/driver.h"
#include "platform/files.h"

namespace vt {
namespace {

// The pattern every parameter dialog follows: the prompt without a line end, one line read; an
// empty line keeps the default (onEmpty); an answer that fails its check (check gives nothing)
// writes the failure message and asks again, without limit.
template <class T, class Check>
T ask(const DriverEnv& env, const std::string& prompt, const char* failure, T onEmpty, Check check) {
    for (;;) {
        std::string line = askLine(env.out, prompt, env.in);
        if (line.empty()) return onEmpty;
        // The test looks only at the outer optional that check returns. Where T is itself
        // optional, a passing answer therefore has to come wrapped twice, and an empty outer value
        // is what sends the loop round again.
        if (auto v = check(line)) return *v;
        env.out << failure << "\n";
    }
}

// The outer optional tells ask whether the line was acceptable, the inner one is the answer
// itself. A line read as 2025 fills both levels.
std::optional<std::optional<std::int64_t>> readAnswer(const std::string& line) {
    if (auto r = readInteger(line)) return std::optional<std::int64_t>(r->value);
    // This empties the outer level, so it means a rejected line and not an accepted answer without
    // a number.
    return std::nullopt;
}

// The default appears only as text in the prompt. An empty line gives back no value rather than
// that default, so the caller has to put it in.
std::optional<std::int64_t> askInteger(const DriverEnv& env, const std::string& label, const std::string& shown,
                                       const char* tail, const char* failure) {
    return ask<std::optional<std::int64_t>>(env, label + shown + tail, failure, std::nullopt, readAnswer);
}

const char* const kCreditTail = " - newline to accept, else enter new min. credit: ";

}  // namespace

std::string showDuration(const std::optional<std::int64_t>& d) {
    return d ? "Just " + showInt(*d, true) : std::string("Nothing");
}

// The only test on the answer is that it reads as an integer; no range of years is enforced here.
// The default comes from the caller because the HP record is not consulted for it.
std::optional<std::int64_t> getstartyear(const DriverEnv& env, std::int64_t defaultYear) {
    return askInteger(env, "default start year: ", showInt(defaultYear), " - newline to accept, or new start year: ",
                      "syntax error in user's start year");
}

// An empty line leaves the record's duration standing when applyparams runs. If the record sets a
// maximum, this dialog can replace it with another number but cannot remove it.
std::optional<std::int64_t> getduration(const DriverEnv& env, const HP& hp) {
    return askInteger(env, "default max duration (terms): ", showDuration(hp.duration),
                      " - newline to accept, or new duration: ", "syntax error in user's max duration");
}

std::optional<std::int64_t> getmincps(const DriverEnv& env, const HP& hp) {
    return askInteger(env, "default minimum credit per term/semester: ", showInt(hp.minCPS), kCreditTail,
                      "syntax error in user's minimum credit");
}

std::optional<std::int64_t> getthreshold(const DriverEnv& env, const HP& hp) {
    return askInteger(env, "default credit threshold per term/semester: ", showInt(hp.threshold), kCreditTail,
                      "syntax error in user's credit threshold");
}

std::optional<std::string> getstartterm(const DriverEnv& env, const HP& hp) {
    std::vector<std::string> quoted;
    for (const std::string& t : hp.semseq) quoted.push_back(showString(t));
    std::string prompt = "default start term: " + hp.semstart + " - newline to accept, or new start term from " +
                         bracketed(quoted) + ": ";
    auto check = [&](const std::string& line) -> std::optional<std::optional<std::string>> {
        // The whole line must equal one entry of semseq exactly, so a difference in case or a
        // stray blank brings the failure message and the question again.
        if (std::find(hp.semseq.begin(), hp.semseq.end(), line) == hp.semseq.end()) return std::nullopt;
        return std::optional<std::string>(line);
    };
    return ask<std::optional<std::string>>(env, prompt, "user's start term not recognised", std::nullopt, check);
}

std::string getscript(const DriverEnv& env, const std::string& defscript) {
    std::string prompt = "default user config. script: " + defscript + " - newline to accept, or new config. filename: ";
    auto check = [](const std::string& line) -> std::optional<std::string> {
        // Only the typed name is tested for existence. An empty line skips the check and returns
        // an empty string, which exec1 later replaces with the default script name.
        if (!fileExists(line)) return std::nullopt;
        return line;
    };
    return ask<std::string>(env, prompt, "user's config. script file not found", std::string(), check);
}

RunParams getparams(const DriverEnv& env, const HP& builtin, const std::vector<std::string>& args,
                    const CmdLine& cmdline, const std::string& defscript, std::int64_t thisyear) {
    RunParams p;
    // A single argument of any kind, even a bare run mode, turns off this round of six dialogs.
    // After that a dialog opens only for a value that fails its check.
    if (args.empty()) {
        p.rpscript = getscript(env, defscript);
        p.rpterm = getstartterm(env, builtin);
        p.rpyear = getstartyear(env, thisyear);
        p.rpdur = getduration(env, builtin);
        p.rpmincps = getmincps(env, builtin);
        p.rpthresh = getthreshold(env, builtin);
        return p;
    }
    const std::string& script = cmdline.script();
    // An empty name means that no script was given and passes without a file test.
    if (script.empty() || fileExists(script)) {
        p.rpscript = script;
    } else {
        env.out << "config. script file arg not found\n";
        p.rpscript = getscript(env, defscript);
    }
    // An absent option leaves rpterm empty without asking, while an empty or unknown term gets its
    // own message and then the dialog. An empty line in that dialog also leaves rpterm empty, so
    // the built-in start term applies.
    if (const auto& t = cmdline.topt()) {
        const auto& seq = builtin.semseq;
        if (t->empty()) {
            env.out << "syntax error in -t argument\n";
            p.rpterm = getstartterm(env, builtin);
        } else if (std::find(seq.begin(), seq.end(), *t) == seq.end()) {
            env.out << "user's -t<start term> not recognised\n";
            p.rpterm = getstartterm(env, builtin);
        } else {
            p.rpterm = *t;
        }
    }
    // A value option: absent gives nothing; an integer reading its number; else the message and
    // the dialog.
    auto value = [&](const std::optional<std::optional<IntReading>>& v, const char* message,
                     auto dialog) -> std::optional<std::int64_t> {
        // The outer level says whether the option was given, the inner one whether its value could
        // be read. No option gives no value, a reading of 30 gives 30, and an unreadable value
        // gives the message and then whatever the dialog returns.
        if (!v) return std::nullopt;
        if (*v) return (*v)->value;
        env.out << message << "\n";
        return dialog();
    };
    // These four calls fix the order of any questions as year, duration, credit, threshold,
    // whatever the order of the options on the command line.
    p.rpyear = value(cmdline.yopt(), "syntax error in -y argument", [&] { return getstartyear(env, thisyear); });
    p.rpdur = value(cmdline.dopt(), "syntax error in -d argument", [&] { return getduration(env, builtin); });
    p.rpmincps = value(cmdline.mopt(), "syntax error in -m argument", [&] { return getmincps(env, builtin); });
    p.rpthresh = value(cmdline.zopt(), "syntax error in -z argument", [&] { return getthreshold(env, builtin); });
    return p;
}

// Works on a copy, so the built-in record stays as it was for the reports that need both. The
// script and the start year are not carried over; the caller handles them separately.
HP applyparams(const HP& builtin, const RunParams& answers, const std::string& startTerm) {
    HP run = builtin;
    if (answers.rpdur) run.duration = answers.rpdur;
    // The test is for presence and not for a nonzero number, so an answer of 0 replaces the
    // default.
    if (answers.rpmincps) run.minCPS = *answers.rpmincps;
    if (answers.rpthresh) run.threshold = *answers.rpthresh;
    // The caller has already resolved the term, so it is set without a test, unlike the optional
    // answers above.
    run.semstart = startTerm;
    return run;
}

}  // namespace vt
