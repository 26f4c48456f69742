// Long walks within one level, and long plans, on a thread with a small stack: the call depth
// must not grow with the keys pressed, the plans passed over, the guards in force or the terms of
// a plan.
#include <gtest/gtest.h>

#include <functional>
#include <streambuf>
#include <string>

#include "core/small_stack.h"
#include "navigator/listing.h"
#include "navigator/nav_fixture.h"
#include "planner/run.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"

namespace vt::navtest {
namespace {

using testing::onSmallStack;

// Writes go nowhere; the walk's texts are checked elsewhere.
struct NullBuf : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// n final-term nodes, produced on demand; valid(i) decides each node's flag. The nodes share
// their courses and end node: only the walk is measured here.
Plants finals(int i, int n, std::function<bool(int)> valid) {
    static const Courses courses = coursesOf({"C"});
    static const Plant end = mkEndPlant(Lazy<bool>(true), 2, Lazy<SetTriples>(SetTriples{}));
    return Plants(Plants::Gen([i, n, valid]() -> Plants::Step {
        if (i == n) return Plants::Step::end();
        Plant p = mkPlant(Lazy<bool>(valid(i)), Lazy<std::string>(std::string()), courses, Plants::cons(end, Plants()));
        return Plants::Step::yield(p, finals(i + 1, n, valid));
    }));
}

struct DeepRun {
    NullBuf buf;
    std::ostream out{&buf};
    DpxResult result;
    void run(Plants forest, bool valonly, const std::string& keys, OptionSet opts = {}) {
        Keys in(keys);
        Harness h;
        Walk w{valonly, h.hp, h.symtab, opts, {}, h.terms(), "", &out, &in};
        Place top{h.terms(), {}, forest};
        onSmallStack([&] { result = dpx(w, top, Pos{forest.head(), Plants(), forest.tail()}, Carry{}); });
    }
};

TEST(DeepWalk, AHundredThousandMovesRightAndRedisplays) {
    const int n = 50000;
    DeepRun d;
    d.run(finals(0, n, [](int) { return true; }), false, std::string(n - 1, '6') + std::string(n + 1, '5') + "q");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), static_cast<std::size_t>(n));
}

TEST(DeepWalk, RedisplaysInWindowsModeAtTheRowsEnd) {
    DeepRun d;
    d.run(finals(0, 2, [](int) { return true; }), false, "6" + std::string(5000, '6') + "q",
          OptionSet{Options::Windows});
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
}

TEST(DeepWalk, TenThousandPlansPassedOverInValidPlanMode) {
    const int n = 10002;
    DeepRun d;
    d.run(finals(0, n, [n](int i) { return i == 0 || i == n - 1; }), true, "6q");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), 2u);
}

TEST(DeepWalk, TenThousandTermNodesPassedOverInValidPlanMode) {
    const int n = 10000;
    std::function<Plants(int)> mids = [&](int i) -> Plants {
        return Plants(Plants::Gen([i, n, &mids]() -> Plants::Step {
            if (i == n) return Plants::Step::yield(mid({"E"}, row({fin({"F"})})), Plants());
            return Plants::Step::yield(mid({"C"}, row({fin({"D"})}), false), mids(i + 1));
        }));
    };
    DeepRun d;
    d.run(mids(0), true, "q");
    EXPECT_EQ(d.result.siblings.length(), 1u);
}

TEST(DeepWalk, SearchesAcrossAHundredThousandSiblings) {
    const int n = 100000;
    DeepRun d;
    d.run(finals(0, n, [](int) { return true; }), false, "/Z\n\\Z\nq");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), static_cast<std::size_t>(n));
    // Every match but the last has no valid plan below it: each dropped one sets up two guards.
    DeepRun v;
    v.run(finals(0, n, [n](int i) { return i == 0 || i == n - 1; }), true, "/C\nq");
    EXPECT_EQ(v.result.outcome, DPX::Dquit);
    EXPECT_EQ(v.result.siblings.length(), 2u);
}

// ---- long plans from a script --------------------------------------------------------------------

// Under the sanitizers every level costs several times the time; the plan is shorter there, still
// far deeper than the small stack would hold with a frame per term.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLongPlan = 3000;
constexpr int kLongWalk = 500;
#else
constexpr int kLongPlan = 20000;
// The navigator's own display of a level grows with the plan above it, so its walk down is shorter.
constexpr int kLongWalk = 2000;
#endif

// A configuration that prescribes `terms` terms, each holding the pseudo-course `entry`.
std::string longScript(int terms, const std::string& entry) {
    std::string script = "#newschema deep #priors MathsB MathsC\n";
    for (int i = 0; i < terms; ++i) script += "#courses " + entry + "\n";
    return script;
}

// The planning run of the script's configuration, prepared as the program prepares it.
PlanRunInputs scriptRun(const std::string& script, std::int64_t threshold) {
    return presets::prepare("deep", When{"s1", 2024}, script, threshold);
}

struct LongCase {
    const char* entry;
    std::int64_t threshold;
    DPX outcome;  // an empty forest ends the run; a forest without a valid plan is walked and left
};
void PrintTo(const LongCase& c, std::ostream* os) { *os << c.entry << " threshold " << c.threshold; }

class LongPlan : public ::testing::TestWithParam<LongCase> {};

// NULL6 leaves room for a course in every term, NULL8 for none: its partial plans run through
// every prescribed term, each a term without courses. Consecutive terms without courses make no
// valid plan, and neither does the credit threshold with a first term of 2 credits: the
// navigator's first step searches and reports that no plan is complete.
TEST_P(LongPlan, TheNavigatorsFirstStepAnswersOnASmallStack) {
    const LongCase c = GetParam();
    const std::string script = longScript(kLongPlan, c.entry);
    std::ostringstream out, err;
    ScriptedInput in("q");
    DPX outcome = DPX::Dok;
    onSmallStack([&] {
        RunConsole con{out, err, in, makeDplants(out, in), dplanc, tabledSearch()};
        outcome = runPlanning(scriptRun(script, c.threshold), con).first;
    });
    EXPECT_EQ(outcome, c.outcome);
    const std::string text = out.str();
    EXPECT_NE(text.find("Starting ... ... No complete study plans found!\n"), std::string::npos)
        << text.substr(text.size() > 400 ? text.size() - 400 : 0);
    EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, LongPlan,
                         ::testing::Values(LongCase{"NULL6", 6, DPX::Dquit}, LongCase{"NULL8", 6, DPX::Dquit},
                                           LongCase{"NULL8", 0, DPX::Dok}));

// The final plans of the long script, walked down their first path as the navigator walks the
// final forest in debug mode, then let go: all on the small stack.
TEST(LongPlanTree, TheFirstPathRunsThroughEveryPrescribedTerm) {
    const std::string script = longScript(kLongPlan, "NULL8");
    std::int64_t depth = 0;
    bool ended = false;
    onSmallStack([&] {
        PlanRun run(scriptRun(script, 6));
        for (Plants level = run.phase2Plants(); !level.isEmpty(); level = pkids(level.head())) {
            if (!isPlant(level.head())) {
                ended = isEndPlant(level.head()) || isBadP(level.head());
                break;
            }
            if (depth < kLongPlan) {
                EXPECT_TRUE(pcourses(level.head()).empty()) << "term " << depth;
            }
            ++depth;
        }
    });
    EXPECT_TRUE(ended);
    // Every prescribed term, then the terms that hold the plan's courses.
    EXPECT_GT(depth, kLongPlan);
    EXPECT_LT(depth, kLongPlan + 30);
}

// The navigator walks the final plans of a long script down to their bottom, one key per term,
// and quits from there.
TEST(LongPlanTree, TheNavigatorWalksDownToTheBottomAndQuits) {
    PlanRun run(scriptRun(longScript(kLongWalk, "NULL8"), 6));
    DeepRun d;
    d.run(run.phase2Plants(), false, std::string(kLongWalk + 40, '2') + "q");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
}

}  // namespace
}  // namespace vt::navtest
