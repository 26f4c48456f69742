// The run's credit bounds over small hand-made runs: what each of their rules proves at the run's
// root, against the plain search's answer, and the same flags and counts with the bounds as
// without them below every node.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/prefixrule.h"
#include "planner/run_fixture.h"
#include "search/levelwalk.h"
#include "search/limitbounds.h"
#include "search/search_diff.h"

namespace vt::runtest {
namespace {

using testing::DiffSample;
using testing::expectSameAnswers;
using testing::validatedForest;

// A validity rule that is a conjunction of set-credit comparisons and says so.
class Comparisons final : public PrefixRule {
public:
    explicit Comparisons(std::vector<SetComparison> cs) : cs_(std::move(cs)) {}
    bool judge(const Courses& xs) const override {
        for (const SetComparison& c : cs_) {
            std::int64_t sum = 0;
            for (const Course& x : xs)
                if (c.set(x)) sum += credit(x);
            if (!compares(c.rel, sum, c.constant)) return false;
        }
        return true;
    }
    RuleAfterRef after(const Courses& start) const override {
        struct After final : RuleAfter {
            std::shared_ptr<const Comparisons> rule;
            Courses start;
            bool operator()(const Courses& rest) const override {
                Courses all = start;
                all.insert(all.end(), rest.begin(), rest.end());
                return rule->judge(all);
            }
            RuleAfterRef then(const Courses& more) const override {
                auto a = std::make_shared<After>(*this);
                a->start.insert(a->start.end(), more.begin(), more.end());
                return a;
            }
        };
        auto a = std::make_shared<After>();
        a->rule = std::make_shared<const Comparisons>(*this);
        a->start = start;
        return a;
    }
    const std::vector<SetComparison>* comparisons() const override { return &cs_; }

private:
    std::vector<SetComparison> cs_;
};

CreditRule comparisonRule(std::vector<SetComparison> cs) {
    return PrefixedRule{std::make_shared<const Comparisons>(std::move(cs))};
}

SetComparison atLeast(const std::vector<std::string>& names, std::int64_t k) {
    return SetComparison{"", members(names), SetComparison::Rel::ge, k};
}

// Courses of 2 credit offered in every term without prerequisites, T of 6; A has the follow-on F
// (due in the term after it).
struct Flat {
    Course P, Q, R, S, U, W, T, A, F;
    Symtree symtab = Nsym();
    HP hp;
    Flat() {
        P = plain("P", 2, always());
        Q = plain("Q", 2, always());
        R = plain("R", 2, always());
        S = plain("S", 2, always());
        U = plain("U", 2, always());
        W = plain("W", 2, always());
        T = plain("T", 6, always());
        F = plain("F", 2, always());
        A = plain("A", 2, always(), Courses{}, {}, Courses{F});
        for (const Course& c : {P, Q, R, S, U, W, T, A, F}) symtab = incst(c, symtab);
        hp.valid = [](const Courses&) { return true; };
        hp.totalC = 10;
        hp.creditPerSem = 4;
        hp.minCPS = 2;
        hp.threshold = 0;
        hp.creditDelta = 2;
        hp.universe = {P, Q, R, S, U, W};
        hp.semseq = {"s1", "s2"};
        hp.ctxpre = "#";
    }
};

SetLimit lim(const std::vector<std::string>& names, std::int64_t lo, std::int64_t up = kNoUpperLimit) {
    return SetLimit{names.front(), members(names), lo, up};
}

struct Case {
    std::string name;
    HP hp;
    std::vector<std::string> required;
    std::vector<std::vector<SchName>> prescribed;
    bool proved;  // by the bounds at the root
};

PlanRunInputs inputsOf(const Case& c, const Symtree& symtab) {
    return PlanRunInputs{c.hp, {}, symtab, c.prescribed, {}, {}, "", PrintFile::unopened("plans"), When{"s1", 2024},
                         c.required, {}};
}

TEST(LimitBounds, ProveAtTheRootWhatTheirModelAllowsAndNoMore) {
    const Flat f;
    auto with = [&f](std::vector<SetLimit> lims, auto... more) {
        HP hp = f.hp;
        hp.setlims = std::move(lims);
        (more(hp), ...);
        return hp;
    };
    auto duration = [](std::int64_t d) { return [d](HP& hp) { hp.duration = d; }; };
    auto total = [](std::int64_t t) { return [t](HP& hp) { hp.totalC = t; }; };
    auto universe = [](Courses u) { return [u](HP& hp) { hp.universe = u; }; };
    auto rule = [](std::vector<SetComparison> cs) { return [cs](HP& hp) { hp.valid = comparisonRule(cs); }; };
    const std::vector<SchName> none;
    const std::vector<Case> cases = {
        // A required course is a candidate once: with it counted twice, P P Q R would make 8.
        {"required once, 8 of 6", with({lim({"P", "Q", "R"}, 8)}), {"P"}, {}, true},
        {"required once, 6 of 6", with({lim({"P", "Q", "R"}, 6)}), {"P"}, {}, false},
        // A prescribed course is credit already taken: Q and R alone would keep the maximum.
        {"prescribed taken", with({lim({"P", "Q", "R"}, 0, 4), lim({"Q", "R"}, 4)}), {}, {none, {SchName::name("P")}},
         true},
        {"prescribed taken, room left", with({lim({"P", "Q", "R"}, 0, 4), lim({"Q", "R"}, 2)}), {},
         {none, {SchName::name("P")}}, false},
        // No sum of the set's credits (2 and 6) is 4, though both are even; 6 is all of three.
        {"no sum in range", with({lim({"T", "P"}, 4, 4)}, universe({f.P, f.Q, f.R, f.S, f.T})), {}, {}, true},
        {"a sum of three", with({lim({"P", "Q", "R"}, 6, 6)}), {}, {}, false},
        {"empty range", with({lim({"P", "Q"}, 4, 2)}), {}, {}, true},
        // Terms of at most 4: two cannot make 10, three can.
        {"two terms", with({}, duration(2)), {}, {}, true},
        {"three terms", with({}, duration(3)), {}, {}, false},
        // The plan's credit is at most the total but for follow-on courses (F, after A).
        {"more than the total",
         with({}, total(6), universe({f.A, f.P, f.Q, f.R}), rule({atLeast({"A", "F"}, 4), atLeast({"P", "Q", "R"}, 6)})),
         {},
         {},
         true},
        {"the total", with({}, total(6), universe({f.A, f.P, f.Q, f.R}), rule({atLeast({"A", "F"}, 4)})), {}, {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanRunInputs in = inputsOf(c, f.symtab);
        PlanRun run(in);
        LimitBounds bounds(run);
        ASSERT_TRUE(bounds.usable());
        EXPECT_EQ(bounds.provesNone(LimitBounds::rootOf(run)), c.proved);
        const Plants plain = validatedForest(in, false);
        EXPECT_EQ(numvalidplans(plain) == 0, c.proved);
        // Below every node, the same answers with the bounds as without them.
        expectSameAnswers(validatedForest(in, true), plain, DiffSample{});
        expectSameAnswers(testing::validatedForestWithoutBounds(in), plain, DiffSample{});
    }
}


// Rows whose sums run past one word of the reachable-sums check: 70 courses of 2 credit, all of
// them needed for the total of 140, so the set of the first 67 holds 134.
TEST(LimitBounds, ReachableSumsBeyondOneWord) {
    Symtree symtab = Nsym();
    HP hp = Flat().hp;
    hp.universe.clear();
    std::vector<std::string> first;
    for (int i = 0; i < 70; ++i) {
        const std::string name = "C" + std::to_string(i);
        hp.universe.push_back(plain(name, 2, always()));
        symtab = incst(hp.universe.back(), symtab);
        if (i < 67) first.push_back(name);
    }
    hp.totalC = 140;
    hp.creditPerSem = 140;
    for (const auto& [lo, up, proved] : {std::tuple{130, 134, false}, std::tuple{132, 132, true}}) {
        SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(up));
        hp.setlims = {lim(first, lo, up)};
        PlanRun run(inputsOf(Case{"", hp, {}, {}, proved}, symtab));
        LimitBounds bounds(run);
        EXPECT_EQ(bounds.provesNone(LimitBounds::rootOf(run)), proved);
    }
}

}  // namespace
}  // namespace vt::runtest
