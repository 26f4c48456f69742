// Configurations near the edge of feasibility, made by a seeded generator, each planned as a
// student plans it and timed from "Starting ..." to the answer: the first plan shown, or
// " ... No complete study plans found!".
//
// Each configuration extends one of the four presets with one to four set credit limits on the
// edition's named sets (a minimum, a maximum, both, an exact range, an empty one), sometimes
// courses or sets to be found nowhere and sometimes extra prior study. The limits are drawn near
// what the preset's plans can reach in the set: its credit in the preset's first plan, the credit
// its committed courses already hold, and the most its candidates and the degree's rule allow.
// Configurations the program's checks refuse, or the configuration dialog rejects, are counted
// apart from those it plans.
//
// Each configuration runs in a process of its own (the planning run as the program makes it: the
// run's report, then the navigator's first search), stopped at the time limit. The oracle is the
// plain search, and where that gives no answer within its own limit the installed search without
// its credit bounds (or any further rule it can be asked without), each run the same way: any
// configuration on which the program's answer and the oracle's differ is a fault and is printed
// with its configuration line. The answer compared is the whole text from "Starting ..." to the
// answer, so a different first plan counts as a disagreement too.
//
// After the benchmark's own table: what a plan can hold in each set, one line per configuration
// (the answer, its times, the oracle's answer and the script line), then the counts by preset and by
// kind of configuration in each answer-time bucket, the configurations over the second bucket, and
// the disagreements; two runs of the same seed compare before and after a change.
//
// Settings (environment):
//   VELTRANE_EDGE_COUNT         configurations (default 60)
//   VELTRANE_EDGE_SEED          the generator's seed (default 35)
//   VELTRANE_EDGE_LIMIT         seconds a run may take before it counts as unanswered (default 30)
//   VELTRANE_EDGE_FAST_MS       the first answer-time bucket, in ms (default 100)
//   VELTRANE_EDGE_SLOW_MS       the second answer-time bucket, in ms (default 1000)
//   VELTRANE_EDGE_ORACLE        the oracles, each asked where those before it gave no answer:
//                               plain (the plain search), unbounded (the installed search without its
//                               credit bounds or further rules); default plain,unbounded; none for no
//                               oracle
//   VELTRANE_EDGE_ORACLE_LIMIT  seconds for an oracle run (default 30)
//   VELTRANE_EDGE_ORACLE_JOBS   oracle runs at a time, after the timed runs (default 3)
//   VELTRANE_EDGE_BINARY        the path of a built veltrane: then each configuration is planned by
//                               that program as a student runs it (veltrane -c -p -y2024 u.dds on
//                               pipes, answering newline and the configuration's name), timed from
//                               its "Starting ..." to the answer (as closely as the pipe's reads
//                               tell them apart); the oracle still runs in-process
//   VELTRANE_EDGE_SCRIPT        a file to write the generated configurations to (a u.dds)
// The usual benchmark flags apply (--benchmark_filter=Edge/g017 runs one configuration).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "configuration/parser.h"
#include "navigator/dplants.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "programs/bcompsc/edition.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "child_run.h"

namespace vt {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double envNumber(const char* var, double fallback) {
    const char* v = std::getenv(var);
    return v && *v ? std::atof(v) : fallback;
}

std::string envText(const char* var, const std::string& fallback) {
    const char* v = std::getenv(var);
    return v && *v ? std::string(v) : fallback;
}

// ---- the edition's named sets and what the presets' plans reach in them ----------------------------

constexpr std::int64_t kNoUpper = 1000;

// The named sets by binding and by the name a script gives them, with the bounds the degree's rule
// puts on them (AllCourses = 48, partA = 24, nonBCompSc <= 12, ...; kNoUpper for none). The
// generator reads the preset's limits on each set from the edition itself.
struct NamedSet {
    int binding;
    const char* name;
    std::int64_t ruleLo, ruleHi;
};
constexpr NamedSet kSets[] = {
    {4, "AllCourses", 48, 48}, {5, "partA", 24, 24},   {6, "A y1 Calculus & Algebra", 2, 2},
    {7, "level 1", 0, 20},     {8, "level 3+", 12, kNoUpper}, {9, "partB", 6, kNoUpper},
    {10, "B essence", 2, kNoUpper}, {11, "partC", 6, kNoUpper}, {12, "electives", 0, 12},
    {13, "partD", 0, kNoUpper}, {14, "nonBCompSc", 0, 12}, {15, "CALV", 0, kNoUpper},
    {16, "CDAT", 0, kNoUpper}, {17, "LOGQ", 0, kNoUpper}, {125, "Free Elective", 0, kNoUpper},
};
constexpr int kSetCount = sizeof kSets / sizeof kSets[0];
constexpr int kPresetCount = 4;

// The preset's own limits on a set (the configuration dialog rejects a minimum below the lower
// one and a maximum above the upper one).
struct Prevailing {
    std::int64_t lo = 0, hi = kNoUpper;
};
Prevailing prevailing(const std::string& set) {
    for (const SetLimit& l : vekParams().setlims)
        if (l.limname == set) return {l.limlower, l.limupper == kNoUpperLimit ? kNoUpper : l.limupper};
    return {};
}

// Per preset and set, what a plan can hold in the set: the least and the most as far as simple
// sums tell, and the credit in the preset's first plan, which lies between them (prior study
// included; -1 when the preset has no plan). The least: the credit the committed courses (prior
// study, prescribed and required courses) hold, the rule's and the preset's minimum, and the least
// of any set it includes. The most: the credit of every course a plan can take, the rule's and the
// preset's maximum, the degree's total less the committed credit outside the set, and the most of
// any set that includes it. The real edge lies between the first plan's credit and these.
struct Reach {
    std::int64_t least[kPresetCount][kSetCount];
    std::int64_t firstPlan[kPresetCount][kSetCount];
    std::int64_t most[kPresetCount][kSetCount];
};

constexpr std::int64_t kTotal = 48;

std::int64_t creditIn(const CourseSet& set, const Courses& xs) {
    std::int64_t sum = 0;
    for (const Course& c : xs)
        if (set(c)) sum += credit(c);
    return sum;
}

Reach reachOfPresets() {
    Reach r{};
    for (int p = 0; p < kPresetCount; ++p) {
        PlanRunInputs in = presets::prepare(presets::names()[p], When{"s1", 2024}, "", std::nullopt, true);
        auto run = std::make_shared<PlanRun>(std::move(in), tabledSearch());
        const Courses& fixed = run->fixedCourses();
        Courses all = fixed;
        all.insert(all.end(), run->candidates().begin(), run->candidates().end());
        all = nubCourses(all);
        const presets::FirstPlan fp = presets::firstPlan(run->validPlants());
        Courses plan = run->rulePriors();
        plan.insert(plan.end(), fp.courses.begin(), fp.courses.end());
        const std::int64_t committedAll = creditIn([](const Course&) { return true; }, fixed);
        std::vector<CourseSet> sets;
        for (const NamedSet& n : kSets) sets.push_back(vekSetEntry(n.binding).pred);
        auto pred = [&sets](int s) -> const CourseSet& { return sets[s]; };
        // within[s][t]: every course a plan can take that is in s is in t.
        bool within[kSetCount][kSetCount];
        for (int s = 0; s < kSetCount; ++s)
            for (int t = 0; t < kSetCount; ++t) {
                within[s][t] = true;
                for (const Course& c : all)
                    if (pred(s)(c) && !pred(t)(c)) within[s][t] = false;
            }
        std::int64_t* least = r.least[p];
        std::int64_t* most = r.most[p];
        for (int s = 0; s < kSetCount; ++s) {
            const Prevailing pre = prevailing(kSets[s].name);
            const std::int64_t committed = creditIn(pred(s), fixed);
            least[s] = std::max({committed, kSets[s].ruleLo, pre.lo});
            most[s] = std::min({creditIn(pred(s), all), kSets[s].ruleHi, pre.hi, kTotal - (committedAll - committed)});
            r.firstPlan[p][s] = fp.complete && fp.flagged ? creditIn(pred(s), plan) : -1;
        }
        // Inclusion is transitive, so one pass over the pairs carries every bound along it.
        for (int s = 0; s < kSetCount; ++s)
            for (int t = 0; t < kSetCount; ++t) {
                if (!within[s][t]) continue;
                most[s] = std::min(most[s], most[t]);
                least[t] = std::max(least[t], least[s]);
            }
    }
    return r;
}

// ---- the generator ----------------------------------------------------------------------------------

// Nowhere items: sets and courses outside the required core, a few patterns, and one required
// course (which the checks or the search must turn down).
const std::vector<std::string> kNowhere = {
    "partD",    "CDAT",     "\"Free Elective\"", "\"B essence\"", "partB",
    "MAQV2110", "DSCR2110", "LOGQ2110", "CDAT3110", "MAQV3160", "PHLQ2110", "CGRF2110", "MAQV1160",
    "DSCR2120", "ENGX1110", "CALV3110", "MAQV3110", "SFTQ2110", "LOGQ3110", "CSYV3110", "NRVQ4110",
    "<CGRF>",   "<ENGX>",   "<BIOQ>",   "CALV3140",
};
// Extra prior study: pre-university study and first-year courses, and blocks of a set's credit.
const std::vector<std::string> kPriors = {
    "MathsC",   "Physics",  "Chemistry", "MAQV1120", "MAQV1130", "MAQV1140", "MAQV1170", "CSYV1110",
    "DSCR1110", "DSCR1120", "ENGX1110",  "LOGQ1110", "BIOQ1120", "ECOV1110", "TELQ1110", "CALV2110",
};
const std::vector<std::string> kBlocks = {"partD 2", "partD 4", "\"Free Elective\" 4", "partC 2"};

enum Form { AtLeast, AtMost, Range, Exact, Empty, kFormCount };
const char* const kFormNames[] = {"atleast", "atmost", "range", "exact", "empty"};

struct Config {
    std::string name;
    int preset = 0;
    std::string line;  // the whole script line
    bool forms[kFormCount] = {};
    int limits = 0;
    bool nowhere = false, priors = false;
};

class Generator {
public:
    Generator(const Reach& reach, std::uint64_t seed) : reach_(reach), rng_(seed) {}

    Config next(int index) {
        Config c;
        char name[16];
        std::snprintf(name, sizeof name, "g%03d", index);
        c.name = name;
        c.preset = pick(kPresetCount);
        std::string line = "#schema " + c.name + " #extends " + presets::names()[c.preset];
        c.priors = chance(20);
        if (c.priors) {
            std::vector<std::string> ps = sample(kPriors, 1 + pick(3));
            line += " #priors";
            for (const std::string& p : ps) line += " " + p;
            if (chance(25)) line += " #block " + kBlocks[pick(kBlocks.size())];
        }
        const int weights[] = {40, 30, 20, 10};
        c.limits = 1 + weighted(weights, 4);
        std::vector<int> sets(kSetCount);
        for (int s = 0; s < kSetCount; ++s) sets[s] = s;
        shuffle(sets);
        for (int k = 0; k < c.limits; ++k) {
            const int formWeights[] = {35, 30, 12, 13, 10};
            const Form f = static_cast<Form>(weighted(formWeights, kFormCount));
            c.forms[f] = true;
            line += limit(c.preset, sets[k], f);
        }
        c.nowhere = chance(25);
        if (c.nowhere) {
            line += " #nowhere";
            for (const std::string& n : sample(kNowhere, 1 + pick(2))) line += " " + n;
        }
        c.line = line;
        return c;
    }

private:
    std::uint64_t pick(std::uint64_t n) { return rng_() % n; }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        if (hi < lo) std::swap(lo, hi);
        return lo + static_cast<std::int64_t>(pick(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    int weighted(const int* w, int n) {
        int total = 0;
        for (int i = 0; i < n; ++i) total += w[i];
        int x = static_cast<int>(pick(total));
        for (int i = 0; i < n; ++i)
            if ((x -= w[i]) < 0) return i;
        return n - 1;
    }
    // Fisher-Yates on the generator's own draws, so a seed makes the same configurations with any
    // standard library.
    template <class T>
    void shuffle(std::vector<T>& xs) {
        for (std::size_t i = xs.size(); i > 1; --i) std::swap(xs[i - 1], xs[pick(i)]);
    }
    std::vector<std::string> sample(const std::vector<std::string>& from, std::size_t n) {
        std::vector<std::string> xs = from;
        shuffle(xs);
        xs.resize(std::min(n, xs.size()));
        return xs;
    }
    // Credits come in even amounts: most limits are even, some odd (a sum no plan can hit).
    std::int64_t evenMostly(std::int64_t n) { return n % 2 != 0 && chance(75) ? n + 1 : n; }

    // A limit on the set near the edge of what the preset's plans reach in it.
    std::string limit(int preset, int s, Form f) {
        const NamedSet& set = kSets[s];
        const Prevailing pre = prevailing(set.name);
        const std::int64_t least = reach_.least[preset][s];
        const std::int64_t most = reach_.most[preset][s];
        std::int64_t plan = reach_.firstPlan[preset][s];
        if (plan < 0) plan = (least + most) / 2;
        // A minimum between the first plan's credit and the most, rarely above the most; a maximum
        // between the least and the first plan's credit, rarely below the least (the checks refuse
        // a maximum that the committed courses already exceed). A set whose credit the rule fixes
        // has no room between: its limits fall on the far side as often as on it.
        const int inside = least < most ? 85 : 50;
        auto atLeast = [&] {
            const std::int64_t n = chance(inside) ? between(plan, most) : most + between(1, 2);
            return std::max(evenMostly(n), pre.lo);
        };
        auto atMost = [&] {
            const std::int64_t n = chance(inside) ? between(least, plan) : least - between(1, 2);
            return std::min(evenMostly(std::max<std::int64_t>(n, 0)), pre.hi);
        };
        std::optional<std::int64_t> lo, hi;
        switch (f) {
            case AtLeast: lo = atLeast(); break;
            case AtMost: hi = atMost(); break;
            case Range:  // a narrow range at either edge
                if (chance(50)) {
                    lo = atLeast();
                    hi = std::min(*lo + 2 * between(0, 2), pre.hi);
                } else {
                    hi = atMost();
                    lo = std::max(*hi - 2 * between(0, 2), pre.lo);
                }
                break;
            case Exact: lo = hi = std::clamp(between(least - 1, most + 1), pre.lo, pre.hi); break;
            case Empty:
                hi = std::min(between(least, most + 1), pre.hi);
                lo = std::max(*hi + between(1, 2), pre.lo);
                break;
            default: break;
        }
        std::string text = std::string(" #totalfrom ") +
                           (std::strchr(set.name, ' ') ? "\"" + std::string(set.name) + "\"" : set.name);
        if (lo) text += " #atleast " + std::to_string(std::max<std::int64_t>(*lo, 0));
        if (hi) text += " #atmost " + std::to_string(std::max<std::int64_t>(*hi, 0));
        return text;
    }

    const Reach& reach_;
    std::mt19937_64 rng_;
};

// ---- one planning run -------------------------------------------------------------------------------

enum class Kind : int { Timeout, Plan, None, Refused, Rejected, Error };
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Timeout: return "no answer";
        case Kind::Plan: return "plan";
        case Kind::None: return "no plan";
        case Kind::Refused: return "refused";
        case Kind::Rejected: return "rejected";
        case Kind::Error: return "error";
    }
    return "?";
}

// What a run answered: its kind, the time from "Starting ..." to the answer, the time from the
// run's start (the process's, for the program) to the answer, and the answer's text from
// "Starting ..." on (its hash and length whole, its head for the report).
struct Answer {
    Kind kind = Kind::Timeout;
    double answerMs = 0;
    double wholeMs = 0;
    std::uint64_t hash = 0;
    std::size_t length = 0;
    char head[240] = {};
};

std::uint64_t fnv(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return h;
}

constexpr const char* kStarting = "Starting ...";
constexpr const char* kNoPlans = " ... No complete study plans found!";
constexpr const char* kNext = "Next? ";
constexpr const char* kProblems = "Configuration Problem(s)";

void setText(Answer& a, const std::string& text) {
    a.hash = fnv(text);
    a.length = text.size();
    std::snprintf(a.head, sizeof a.head, "%s", text.c_str());
}

// The answer's text: from "Starting ..." to the end of the first plan's prompt, or of the message
// that there is none.
std::string answerText(const std::string& out) {
    const std::size_t from = out.find(kStarting);
    if (from == std::string::npos) return out;
    std::size_t to = out.find(kNext, from);
    if (to != std::string::npos) return out.substr(from, to + std::strlen(kNext) - from);
    to = out.find(kNoPlans, from);
    if (to != std::string::npos) return out.substr(from, to + std::strlen(kNoPlans) - from);
    return out.substr(from);
}

// The screen of an in-process run: keeps what is written and the time "Starting ..." and the
// message that there is no plan first appear.
class ScreenBuf : public std::stringbuf {
public:
    std::optional<Clock::time_point> starting, noPlans;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize put = std::stringbuf::xsputn(s, n);
        mark();
        return put;
    }
    int_type overflow(int_type ch) override {
        const int_type r = std::stringbuf::overflow(ch);
        mark();
        return r;
    }

private:
    void mark() {
        if (starting && noPlans) return;
        const std::string text = str();
        if (!starting && text.find(kStarting) != std::string::npos) starting = Clock::now();
        if (starting && !noPlans && text.find(kNoPlans) != std::string::npos) noPlans = Clock::now();
    }
};

// Thrown by the keyboard when the navigator first asks for a key: the first plan is on the screen.
struct FirstKey {};

class FirstKeyInput : public Input {
public:
    std::optional<Clock::time_point> asked;
    std::optional<std::string> readLine() override { stop(); }
    std::optional<int> readKey() override { stop(); }

private:
    [[noreturn]] void stop() {
        asked = Clock::now();
        throw FirstKey{};
    }
};

// The planning run of the configuration, prepared as the program prepares it for a power user from
// "s1" 2024, with the given search (none: the plain search).
Answer plannedInProcess(const Config& c, const SearchMaker& search) {
    Answer a;
    const Clock::time_point t0 = Clock::now();
    std::optional<PlanRunInputs> in;
    try {
        in = presets::prepare(c.name, When{"s1", 2024}, c.line + "\n", std::nullopt, true);
    } catch (const ScriptSyntaxError& e) {
        a.kind = Kind::Error;
        setText(a, e.what());
        return a;
    } catch (const std::exception& e) {
        a.kind = Kind::Rejected;
        setText(a, e.what());
        return a;
    }
    ScreenBuf screen;
    std::ostream out(&screen);
    std::ostringstream err;
    FirstKeyInput keys;
    Dplanc listing = [](std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&) {};
    RunConsole console{out, err, keys, makeDplants(out, keys), listing, search};
    try {
        runPlanning(std::move(*in), console);
    } catch (const FirstKey&) {
    } catch (const std::exception& e) {
        a.kind = Kind::Error;
        setText(a, screen.str() + err.str() + e.what());
        return a;
    }
    const Clock::time_point end = keys.asked ? *keys.asked : screen.noPlans ? *screen.noPlans : Clock::now();
    const std::string text = screen.str();
    if (text.find(kProblems) != std::string::npos) {
        a.kind = Kind::Refused;
        setText(a, text.substr(text.find(kProblems)));
    } else if (keys.asked && screen.starting) {
        a.kind = Kind::Plan;
    } else if (screen.noPlans) {
        a.kind = Kind::None;
    } else {
        a.kind = Kind::Error;
        setText(a, text + err.str());
        return a;
    }
    if (a.kind != Kind::Refused) setText(a, answerText(text));
    a.wholeMs = msSince(t0, end);
    a.answerMs = screen.starting ? msSince(*screen.starting, end) : a.wholeMs;
    return a;
}

// The configuration planned by the built program as a student runs it: in the scripts' directory,
// `veltrane -c -p -y2024 u.dds`, a newline to the power-user question and the configuration's name
// to the configuration question, on pipes; stopped once it has answered, or at the limit.
Answer plannedByProgram(const std::string& binary, const std::string& dir, const Config& c, double limit) {
    Answer a;
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        a.kind = Kind::Error;
        setText(a, "pipe");
        return a;
    }
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(fromChild[1], 2);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execl(binary.c_str(), binary.c_str(), "-c", "-p", "-y2024", "u.dds", static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    close(toChild[0]);
    close(fromChild[1]);
    const std::string typed = "\n" + c.name + "\n";
    if (write(toChild[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
        // The program went away before reading: what it wrote says why.
    }
    std::string out;
    std::optional<Clock::time_point> starting;
    std::optional<Clock::time_point> answered;
    bool gone = false;
    for (;;) {
        const double left = limit * 1000 - msSince(t0, Clock::now());
        if (left <= 0 || gone) break;
        pollfd pfd{fromChild[0], POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(std::min(left, 1000.0)) + 1) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fromChild[0], buf, sizeof buf);
        if (n <= 0) {
            gone = true;
            continue;
        }
        const Clock::time_point now = Clock::now();
        out.append(buf, static_cast<std::size_t>(n));
        if (!starting && out.find(kStarting) != std::string::npos) starting = now;
        if (out.find(kProblems) != std::string::npos) {
            a.kind = Kind::Refused;
        } else if (!starting && out.find("... again?") != std::string::npos) {
            a.kind = Kind::Rejected;
        } else if (starting && out.find(kNext, out.find(kStarting)) != std::string::npos) {
            a.kind = Kind::Plan;
        } else if (starting && out.find(kNoPlans, out.find(kStarting)) != std::string::npos) {
            a.kind = Kind::None;
        } else {
            continue;
        }
        answered = now;
        break;
    }
    kill(-pid, SIGKILL);
    close(toChild[1]);
    close(fromChild[0]);
    waitpid(pid, nullptr, 0);
    if (!answered) {
        if (gone) {
            a.kind = Kind::Error;
            setText(a, out.empty() ? "the program ended without writing anything" : out);
        }
        return a;
    }
    a.wholeMs = msSince(t0, *answered);
    a.answerMs = starting ? msSince(*starting, *answered) : a.wholeMs;
    if (a.kind == Kind::Refused)
        setText(a, out.substr(out.find(kProblems)));
    else if (a.kind == Kind::Rejected)
        setText(a, out.substr(out.rfind('?', out.find("... again?")) + 1));
    else
        setText(a, answerText(out));
    return a;
}

// ---- the runs and the report ------------------------------------------------------------------------

struct Settings {
    int count = 60;
    std::uint64_t seed = 35;
    double limit = 30;
    double fastMs = 100, slowMs = 1000;
    std::vector<std::string> oracles = {"plain", "unbounded"};
    double oracleLimit = 30;
    int oracleJobs = 3;
    std::string binary;
    std::string dir;  // where the program's u.dds is
};

struct Result {
    const Config* config = nullptr;
    Answer answer;
    std::string oracleName;  // the oracle that answered, or the last one asked; empty: none asked
    Answer oracle;
    bool ran = false;
};

Settings settings;
Reach reach{};
std::vector<Config> configs;
std::vector<Result> results;

// The run in a process of its own: no answer when it is stopped at the limit, an error when it ends
// early without one.
Answer inChildOrTimeout(double limit, const std::function<Answer()>& run) {
    const Clock::time_point t0 = Clock::now();
    const bench::ChildOutcome<Answer> o = bench::inChild<Answer>(limit, run);
    if (o.finished) return o.figures;
    Answer a;
    if (msSince(t0, Clock::now()) < limit * 1000 - 500) {
        a.kind = Kind::Error;
        setText(a, "the run ended without an answer");
    }
    return a;
}

bool decided(Kind k) { return k == Kind::Plan || k == Kind::None; }

// Whether two answers are the same: the same kind and, for a planned one, the same text.
bool sameAnswer(const Answer& x, const Answer& y) {
    return x.kind == y.kind && (!decided(x.kind) || (x.hash == y.hash && x.length == y.length));
}

// The configuration planned as the program plans it: in-process in a child, or by the program.
void runOne(benchmark::State& state, std::size_t i) {
    Result& r = results[i];
    const Config& c = configs[i];
    r.config = &c;
    r.ran = true;
    if (!settings.binary.empty())
        r.answer = plannedByProgram(settings.binary, settings.dir, c, settings.limit);
    else
        r.answer = inChildOrTimeout(settings.limit, [&c] { return plannedInProcess(c, tabledSearch()); });
    const bool answered = decided(r.answer.kind);
    for (auto _ : state) state.SetIterationTime(answered ? r.answer.answerMs / 1000 : settings.limit);
    state.counters["answer_ms"] = answered ? r.answer.answerMs : -1;
    state.counters["plan"] = r.answer.kind == Kind::Plan ? 1 : 0;
    if (r.answer.kind == Kind::Timeout)
        state.SkipWithError("no answer within the limit");
    else if (!answered)
        state.SkipWithError(kindName(r.answer.kind));
}

// The searches an oracle can plan with: the plain search, or the installed search with its rules
// beyond the state tables off (the credit bounds, and a further rule where the search takes a switch
// for one after the bounds').
const char* const kOracles[] = {"plain", "unbounded"};

template <class Off = bool>
SearchMaker searchWithoutRules() {
    constexpr std::size_t bytes = StateTables::kDefaultByteLimit;
    if constexpr (requires(Off off) { tabledSearch(bytes, off, off); })
        return tabledSearch(bytes, Off{false}, Off{false});
    else
        return tabledSearch(bytes, Off{false});
}

SearchMaker oracleSearch(const std::string& oracle) {
    if (oracle == "unbounded") return searchWithoutRules();
    return SearchMaker{};  // the plain search
}

// The oracles' runs, after the timed ones and several at a time (their times are not compared):
// each in a child of its own, stopped at the oracle's limit. Each oracle in turn answers the
// configurations that none before it answered.
void runOracles() {
    for (const std::string& oracle : settings.oracles) {
        std::vector<std::size_t> todo;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const Result& r = results[i];
            if (r.ran && r.answer.kind != Kind::Refused && r.answer.kind != Kind::Rejected &&
                r.answer.kind != Kind::Error && !decided(r.oracle.kind))
                todo.push_back(i);
        }
        struct Running {
            std::size_t index;
            int fd;
            Clock::time_point started;
        };
        std::map<pid_t, Running> running;
        std::size_t next = 0;
        while (next < todo.size() || !running.empty()) {
            while (next < todo.size() && static_cast<int>(running.size()) < settings.oracleJobs) {
                const std::size_t i = todo[next++];
                int fds[2];
                if (pipe(fds) != 0) return;
                const pid_t pid = fork();
                if (pid == 0) {
                    close(fds[0]);
                    alarm(static_cast<unsigned>(std::ceil(settings.oracleLimit)));
                    const Answer a = plannedInProcess(configs[i], oracleSearch(oracle));
                    _exit(write(fds[1], &a, sizeof a) == static_cast<ssize_t>(sizeof a) ? 0 : 2);
                }
                close(fds[1]);
                running[pid] = Running{i, fds[0], Clock::now()};
            }
            int status = 0;
            const pid_t done = waitpid(-1, &status, 0);
            if (done < 0) return;
            auto it = running.find(done);
            if (it == running.end()) continue;
            Result& r = results[it->second.index];
            r.oracleName = oracle;
            r.oracle = Answer{};
            Answer a;
            const bool got = read(it->second.fd, &a, sizeof a) == static_cast<ssize_t>(sizeof a);
            if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                r.oracle = a;
            } else if (msSince(it->second.started, Clock::now()) < settings.oracleLimit * 1000 - 500) {
                r.oracle.kind = Kind::Error;
                setText(r.oracle, "the run ended without an answer");
            }
            close(it->second.fd);
            running.erase(it);
        }
    }
}

std::string fixed1(double x) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << x;
    return s.str();
}

std::string firstLine(const char* text) {
    std::string s(text);
    const std::size_t nl = s.find('\n');
    if (nl != std::string::npos) s.resize(nl);
    return s;
}

// The answer-time bucket of a decided answer: 0 within the fast limit, 1 within the slow one, 2 later.
int bucket(const Answer& a) {
    if (a.answerMs <= settings.fastMs) return 0;
    if (a.answerMs <= settings.slowMs) return 1;
    return 2;
}

bool disagrees(const Result& r) {
    return !r.oracleName.empty() && decided(r.oracle.kind) && decided(r.answer.kind) && !sameAnswer(r.answer, r.oracle);
}

std::string oracleNote(const Result& r) {
    if (r.oracleName.empty()) return "";
    if (!decided(r.oracle.kind)) return r.oracleName + ": " + kindName(r.oracle.kind);
    std::string s = r.oracleName + ": " + kindName(r.oracle.kind) + " " + fixed1(r.oracle.answerMs) + " ms";
    if (decided(r.answer.kind)) s += sameAnswer(r.answer, r.oracle) ? " same" : " DIFFERENT";
    return s;
}

// Counts of one row of the summary.
struct Tally {
    int configs = 0, refused = 0, rejected = 0, errors = 0;
    int within[3] = {};
    int timeouts = 0, plans = 0, none = 0;
    int oracleDecided = 0, disagreements = 0, decidedOnlyByOracle = 0;
    double worstMs = 0;

    void add(const Result& r) {
        ++configs;
        const Answer& a = r.answer;
        switch (a.kind) {
            case Kind::Refused: ++refused; return;
            case Kind::Rejected: ++rejected; return;
            case Kind::Error: ++errors; return;
            case Kind::Timeout: ++timeouts; break;
            case Kind::Plan: ++plans; break;
            case Kind::None: ++none; break;
        }
        if (decided(a.kind)) {
            ++within[bucket(a)];
            worstMs = std::max(worstMs, a.answerMs);
        }
        if (!r.oracleName.empty() && decided(r.oracle.kind)) {
            ++oracleDecided;
            if (!decided(a.kind)) ++decidedOnlyByOracle;
        }
        if (disagrees(r)) ++disagreements;
    }
};

void printTallyHeader(std::ostream& out, const std::string& by) {
    out << std::left << std::setw(14) << by << std::right << std::setw(8) << "configs" << std::setw(9) << "refused"
        << std::setw(9) << "rejected" << std::setw(7) << "error" << " |" << std::setw(8)
        << ("<=" + fixed1(settings.fastMs).substr(0, fixed1(settings.fastMs).size() - 2) + "ms") << std::setw(8)
        << ("<=" + fixed1(settings.slowMs / 1000).substr(0, fixed1(settings.slowMs / 1000).size()) + "s")
        << std::setw(8) << ("<" + fixed1(settings.limit).substr(0, fixed1(settings.limit).size() - 2) + "s")
        << std::setw(10) << "no answer" << " |" << std::setw(7) << "plan" << std::setw(9) << "no plan"
        << std::setw(10) << "worst ms" << " |" << std::setw(8) << "oracle" << std::setw(12) << "oracle only"
        << std::setw(10) << "disagree" << "\n";
}

void printTally(std::ostream& out, const std::string& label, const Tally& t) {
    out << std::left << std::setw(14) << label << std::right << std::setw(8) << t.configs << std::setw(9) << t.refused
        << std::setw(9) << t.rejected << std::setw(7) << t.errors << " |" << std::setw(8) << t.within[0]
        << std::setw(8) << t.within[1] << std::setw(8) << t.within[2] << std::setw(10) << t.timeouts << " |"
        << std::setw(7) << t.plans << std::setw(9) << t.none << std::setw(10) << fixed1(t.worstMs) << " |"
        << std::setw(8) << t.oracleDecided << std::setw(12) << t.decidedOnlyByOracle << std::setw(10)
        << t.disagreements << "\n";
}

// The kinds a configuration belongs to (one per feature it has), for the table by kind.
std::vector<std::string> kindsOf(const Config& c) {
    std::vector<std::string> ks;
    for (int f = 0; f < kFormCount; ++f)
        if (c.forms[f]) ks.push_back(kFormNames[f]);
    ks.push_back(c.limits == 1 ? "1 limit" : std::to_string(c.limits) + " limits");
    if (c.nowhere) ks.push_back("nowhere");
    if (c.priors) ks.push_back("priors");
    return ks;
}

void report(std::ostream& out) {
    out << "\nConfigurations near the edge: seed " << settings.seed << ", " << settings.count
        << " configurations, limit " << settings.limit << " s, "
        << (settings.binary.empty() ? "planned in-process" : "planned by " + settings.binary) << ", oracle ";
    if (settings.oracles.empty()) out << "none";
    for (std::size_t i = 0; i < settings.oracles.size(); ++i) out << (i ? " then " : "") << settings.oracles[i];
    if (!settings.oracles.empty()) out << " (limit " << fixed1(settings.oracleLimit) << " s)";
    out << "\n\n";
    out << "The credit a plan can hold in each set: least / first plan / most\n";
    out << std::left << std::setw(26) << "set";
    for (int p = 0; p < kPresetCount; ++p) out << std::setw(14) << presets::names()[p];
    out << "\n";
    for (int s = 0; s < kSetCount; ++s) {
        out << std::setw(26) << kSets[s].name;
        for (int p = 0; p < kPresetCount; ++p)
            out << std::setw(14)
                << (std::to_string(reach.least[p][s]) + " / " + std::to_string(reach.firstPlan[p][s]) + " / " +
                    std::to_string(reach.most[p][s]));
        out << "\n";
    }
    out << std::right << "\n";
    out << "ms: from \"Starting ...\" to the answer; whole ms: from the start of the run (of the process, when the "
           "program runs it)\n";
    out << std::left << std::setw(7) << "config" << std::setw(11) << "preset" << std::setw(10) << "answer" << std::right
        << std::setw(10) << "ms" << std::setw(10) << "whole ms" << "  | oracle | configuration\n";
    for (const Result& r : results) {
        if (!r.ran) continue;
        const Config& c = *r.config;
        out << std::left << std::setw(7) << c.name << std::setw(11) << presets::names()[c.preset] << std::setw(10)
            << kindName(r.answer.kind) << std::right << std::setw(10)
            << (decided(r.answer.kind) ? fixed1(r.answer.answerMs) : std::string("-")) << std::setw(10)
            << (decided(r.answer.kind) ? fixed1(r.answer.wholeMs) : std::string("-")) << std::left << "  | "
            << oracleNote(r) << " | " << c.line << "\n";
        if (r.answer.kind == Kind::Error || r.answer.kind == Kind::Rejected)
            out << "        " << firstLine(r.answer.head) << "\n";
    }

    out << "\nBy preset (answer time from \"Starting ...\")\n";
    printTallyHeader(out, "preset");
    Tally all;
    for (int p = 0; p < kPresetCount; ++p) {
        Tally t;
        for (const Result& r : results)
            if (r.ran && r.config->preset == p) t.add(r);
        printTally(out, presets::names()[p], t);
    }
    for (const Result& r : results)
        if (r.ran) all.add(r);
    printTally(out, "all", all);

    out << "\nBy kind (a configuration counts under each kind it has)\n";
    printTallyHeader(out, "kind");
    std::map<std::string, Tally> byKind;
    std::vector<std::string> order;
    for (const Result& r : results) {
        if (!r.ran) continue;
        for (const std::string& k : kindsOf(*r.config)) {
            if (!byKind.count(k)) order.push_back(k);
            byKind[k].add(r);
        }
    }
    std::sort(order.begin(), order.end());
    for (const std::string& k : order) printTally(out, k, byKind[k]);

    out << "\nOver " << fixed1(settings.slowMs) << " ms or unanswered\n";
    int slow = 0;
    for (const Result& r : results) {
        if (!r.ran || !(r.answer.kind == Kind::Timeout || (decided(r.answer.kind) && bucket(r.answer) == 2)))
            continue;
        ++slow;
        std::string ks;
        for (const std::string& k : kindsOf(*r.config)) ks += (ks.empty() ? "" : ", ") + k;
        out << "  " << r.config->name << "  " << kindName(r.answer.kind) << " "
            << (decided(r.answer.kind) ? fixed1(r.answer.answerMs) + " ms" : "") << "  (" << ks << ")  "
            << oracleNote(r) << "\n    " << r.config->line << "\n";
    }
    if (!slow) out << "  none\n";

    out << "\nDisagreements with the oracle\n";
    int bad = 0;
    for (const Result& r : results) {
        if (!r.ran || !disagrees(r)) continue;
        ++bad;
        out << "  " << r.config->name << ": " << kindName(r.answer.kind) << " vs " << r.oracleName << " "
            << kindName(r.oracle.kind) << "\n    " << r.config->line << "\n    program: " << firstLine(r.answer.head)
            << "\n    oracle:  " << firstLine(r.oracle.head) << "\n";
    }
    if (!bad) out << "  none\n";
}

}  // namespace
}  // namespace vt

int main(int argc, char** argv) {
    using namespace vt;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    settings.count = static_cast<int>(envNumber("VELTRANE_EDGE_COUNT", 60));
    settings.seed = static_cast<std::uint64_t>(envNumber("VELTRANE_EDGE_SEED", 35));
    settings.limit = envNumber("VELTRANE_EDGE_LIMIT", 30);
    settings.fastMs = envNumber("VELTRANE_EDGE_FAST_MS", 100);
    settings.slowMs = envNumber("VELTRANE_EDGE_SLOW_MS", 1000);
    settings.oracles.clear();
    for (std::stringstream list(envText("VELTRANE_EDGE_ORACLE", "plain,unbounded")); list.good();) {
        std::string o;
        std::getline(list, o, ',');
        if (o == "none") continue;
        if (std::find(std::begin(kOracles), std::end(kOracles), o) == std::end(kOracles)) {
            std::cerr << "VELTRANE_EDGE_ORACLE: a list of plain and unbounded, or none\n";
            return 1;
        }
        settings.oracles.push_back(o);
    }
    settings.oracleLimit = envNumber("VELTRANE_EDGE_ORACLE_LIMIT", 30);
    settings.oracleJobs = std::max(1, static_cast<int>(envNumber("VELTRANE_EDGE_ORACLE_JOBS", 3)));
    settings.binary = envText("VELTRANE_EDGE_BINARY", "");

    // What the presets' plans reach in each set, found in a process of its own so that this one
    // starts each run as the program starts.
    const bench::ChildOutcome<Reach> reached = bench::inChild<Reach>(120, reachOfPresets);
    if (!reached.finished) {
        std::cerr << "the presets' first plans were not found\n";
        return 1;
    }
    reach = reached.figures;
    Generator gen(reach, settings.seed);
    for (int i = 0; i < settings.count; ++i) configs.push_back(gen.next(i + 1));
    results.resize(configs.size());

    std::string script;
    for (const Config& c : configs) script += c.line + "\n";
    const std::string scriptFile = envText("VELTRANE_EDGE_SCRIPT", "");
    if (!scriptFile.empty()) std::ofstream(scriptFile, std::ios::binary) << script;
    if (!settings.binary.empty()) {
        // A program that ends before reading what is typed to it is reported, not a reason to stop.
        signal(SIGPIPE, SIG_IGN);
        char dir[] = "/tmp/vt-edge-XXXXXX";
        if (!mkdtemp(dir)) {
            std::cerr << "no temporary directory\n";
            return 1;
        }
        settings.dir = dir;
        std::ofstream(settings.dir + "/u.dds", std::ios::binary) << script;
    }

    for (std::size_t i = 0; i < configs.size(); ++i) {
        const Config& c = configs[i];
        benchmark::RegisterBenchmark(("Edge/" + c.name + "/" + presets::names()[c.preset]).c_str(),
                                     [i](benchmark::State& st) { runOne(st, i); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runOracles();
    report(std::cout);
    if (!settings.dir.empty()) {
        std::remove((settings.dir + "/u.dds").c_str());
        rmdir(settings.dir.c_str());
    }
    return 0;
}
