// The validity search and the counts with the run's state tables give the plain search's answers,
// on the whole trees of small catalogues, also when interrupted anywhere and resumed, and without
// growing the tree the caller holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/interrupt.h"
#include "planner/run_fixture.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"

namespace vt::runtest {
namespace {

using testing::DiffSample;
using testing::expectSameAnswers;
using testing::validatedForest;
using testing::validatedForestWithoutBounds;

PlanRunInputs inputsOf(const HP& hp, const Symtree& symtab, OptionSet opts = {}, Courses priors = {},
                       std::vector<std::string> somewhere = {}) {
    return PlanRunInputs{hp, opts, symtab, {}, std::move(priors), {}, "", PrintFile::unopened("plans"),
                         When{"s1", 2024}, std::move(somewhere), {}};
}

// The catalogue with E offered in its first term only (s1 2024) and four terms at most: with E
// required, a plan whose first term leaves it out can no longer place it, three terms before its
// end.
struct FirstTermE {
    Catalogue cat;
    HP hp = cat.hp;
    Symtree symtab = Nsym();
    FirstTermE() {
        Course e = plain("E", 2, [](const std::string& t, std::int64_t y) { return t == "s1" && y == 2024; },
                         Courses{cat.C});
        hp.universe = {cat.A, cat.B, cat.C, cat.D, e};
        for (const Course& c : hp.universe) symtab = incst(c, symtab);
        symtab = inpst(SS{true, "core", members({"A", "B"})}, symtab);
        symtab = inpst(SS{true, "extra", members({"C", "D", "E"})}, symtab);
        hp.duration = 4;
    }
};

// Records of the catalogue whose trees hold what the search must get right besides plain terms.
struct Variants {
    // Three terms at most: B (after A, which only s1 offers) and D (s2 only) both required, so a
    // plan that has not taken A by its second term can no longer place B.
    HP short3;
    // Terms without courses: a load of 0 is allowed, up to the limit of empty terms in a row;
    // and that in three terms at most (a smaller tree).
    HP emptyTerms, emptyTermsShort;
    // Terms without courses where lists whose first alternative carries too little credit are
    // dropped whole.
    HP threshold4;
    explicit Variants(const HP& hp) : short3(hp), emptyTerms(hp), threshold4(hp) {
        short3.duration = 3;
        emptyTerms.minCPS = 0;
        emptyTermsShort = emptyTerms;
        emptyTermsShort.duration = 3;
        threshold4.minCPS = 0;
        threshold4.threshold = 4;
    }
};

std::int64_t tableHits(const Plants& forest) {
    std::size_t hits = 0;
    for (const Plant& p : forest)
        if (const StateTables* t = tablesOf(p)) hits = t->hits();
    return static_cast<std::int64_t>(hits);
}

// The dead ends the rules found in the forest's run.
struct DeadEndCounts {
    std::size_t placements = 0, minima = 0, structured = 0;
};
DeadEndCounts deadEndsOf(const Plants& forest) {
    for (const Plant& p : forest)
        if (const StateTables* t = tablesOf(p))
            return {t->deadEnds().placements(), t->deadEnds().minima(), t->deadEnds().structured()};
    return {};
}

// A level share by share, each share of children made child by child: the level as made.
std::vector<Plant> levelByShares(const G12StateRef& call, const PPlants& pps) {
    std::vector<Plant> out;
    eachShare(call, pps, [&](const LevelShare& share) {
        if (!share.isChildren()) {
            for (const Plant& p : share.nodes) out.push_back(p);
            return true;
        }
        for (const Courses& x : shareChoices(share)) out.push_back(shareChild(share, x));
        // Pushed one at a time, the same courses.
        std::size_t k = out.size() - shareChoices(share).length();
        eachShareChoice(share, [&](const Courses& x) {
            EXPECT_LT(k, out.size());
            if (k < out.size()) {
                EXPECT_EQ(testing::courseNames(x), testing::courseNames(pcourses(out[k])));
                ++k;
            }
            return true;
        });
        EXPECT_EQ(k, out.size());
        return true;
    });
    return out;
}

void expectSameNodes(const std::vector<Plant>& shared, const Plants& made) {
    std::vector<Plant> expected = made.toVector();
    ASSERT_EQ(shared.size(), expected.size());
    for (std::size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(showPlant(shared[i]), showPlant(expected[i]));
        if (isPlant(shared[i]) && isPlant(expected[i])) {
            const Courses& a = pcourses(shared[i]);
            const Courses& b = pcourses(expected[i]);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].get(), b[k].get());
        }
    }
}

// The levels of the final-phase tree: taken share by share, each is the level as made; and where
// a level ends a plan, what endsValidly says of it without making it is what the level made holds
// (its single node an end node, not a bad one).
struct EndLevels {
    std::size_t ending = 0, bad = 0, shared = 0;
};
void expectEndLevelsAsMade(const PlanRunInputs& in, EndLevels& seen) {
    PlanRun run(in);
    // call: the inputs of the level, when known (not for the forest's own).
    auto walk = [&](auto&& self, const Plants& level, const G12State* call) -> void {
        std::optional<ChildEnds> childEnds;
        if (call) childEnds.emplace(*call);
        for (const Plant& p : level) {
            if (!isPlant(p) || !p->next) continue;
            const G12StateRef& below = p->next->g12.force();
            expectSameNodes(levelByShares(below, p->next->pps), p->kids);
            ++seen.shared;
            const G1StateRef& g1 = p->next->g1.force();
            if (!g1 || g1->creditSoFar < g1->hp->totalC) {
                self(self, p->kids, below.get());
                continue;
            }
            Plants made = g12level(below, p->next->pps);
            const bool ends = !made.isEmpty() && made.tail().isEmpty() && isEndPlant(made.head());
            EXPECT_EQ(endsValidly(*below, *g1), ends) << testing::courseNames(p->courses);
            if (childEnds) {
                childEnds->enter(p->courses);
                EXPECT_EQ(childEnds->endsValidly(g1EndsPlan(*g1)), ends) << testing::courseNames(p->courses);
            }
            ++(ends ? seen.ending : seen.bad);
        }
    };
    walk(walk, run.phase2Plants(), nullptr);
}

// Whether a validated node's term is its plan's last, as lastTermAfresh tells it before the kids
// are grown, is what the kids say once grown (their first node that is not bad an end node), for
// every node of the tree; returns how many nodes it told without growing them.
std::size_t expectLastTermsAsKids(const Plants& level) {
    std::size_t told = 0;
    for (const Plant& p : level) {
        if (!isPlant(p)) continue;
        const std::optional<bool> afresh = lastTermAfresh(p);
        bool endsHere = false;
        for (const Plant& k : pkids(p))
            if (!isBadP(k)) {
                endsHere = isEndPlant(k);
                break;
            }
        if (afresh) {
            ++told;
            EXPECT_EQ(*afresh, endsHere) << testing::courseNames(pcourses(p));
        }
        told += expectLastTermsAsKids(pkids(p));
    }
    return told;
}

TEST(StateTables, AnswerAsThePlainSearchOnWholeTrees) {
    Catalogue cat;
    FollowOn fo;
    // The extra set asks for all of C, D and E, but C and E exclude each other: the set minimum
    // fails once one of them is taken and the other has left the pools.
    HP wantsAllExtra = cat.hp;
    wantsAllExtra.setlims[1].limlower = 6;
    const Variants v(cat.hp);
    const FirstTermE firstE;
    HP twoExtra = v.emptyTerms;
    twoExtra.setlims[1].limlower = 4;
    auto lasting = [](HP hp, std::int64_t terms) {
        hp.duration = terms;
        return hp;
    };
    auto excludingD = [&cat](const HP& hp) {
        PlanRunInputs in = inputsOf(hp, cat.symtab);
        in.nowhereNames = {SchName::name("D")};
        return in;
    };
    struct Case {
        std::string name;
        PlanRunInputs in;
        DeadEndCounts least;  // the dead ends the rules must find at least
    };
    std::vector<Case> cases = {
        {"catalogue", inputsOf(cat.hp, cat.symtab), {}},
        {"catalogue, debug", inputsOf(cat.hp, cat.symtab, OptionSet{Options::Debug}), {}},
        {"catalogue, prior A", inputsOf(cat.hp, cat.symtab, {}, Courses{cat.A}), {}},
        {"catalogue, D required", inputsOf(cat.hp, cat.symtab, {}, {}, {"D"}), {}},
        {"catalogue, B and D required, three terms", inputsOf(v.short3, cat.symtab, {}, {}, {"B", "D"}), {}},
        {"catalogue, E in the first term only and required", inputsOf(firstE.hp, firstE.symtab, {}, {}, {"E"}), {1, 0}},
        {"catalogue, every extra course asked for", inputsOf(wantsAllExtra, cat.symtab), {0, 1}},
        {"catalogue, empty terms", inputsOf(v.emptyTerms, cat.symtab), {}},
        {"catalogue, empty terms, threshold 4", inputsOf(v.threshold4, cat.symtab), {}},
        {"follow-on", inputsOf(fo.hp, fo.symtab), {}},
        // Two extra courses needed where only C and E are left, which exclude each other: no plan,
        // which only the plan's structure shows before the last terms.
        {"catalogue, empty terms, two extra courses and D excluded", excludingD(twoExtra), {}},
        // Durations far beyond what a plan uses (the structure problem stops where plans end; with
        // empty terms allowed, the generation's own tree grows too fast with the duration for the
        // plain search to walk it whole).
        {"catalogue, 30 terms", inputsOf(lasting(cat.hp, 30), cat.symtab), {}},
        {"catalogue, D required, 100 terms", inputsOf(lasting(cat.hp, 100), cat.symtab, {}, {}, {"D"}), {}},
        {"follow-on, 100 terms", inputsOf(lasting(fo.hp, 100), fo.symtab), {}},
    };
    EndLevels endLevels;
    std::size_t structuredLevels = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectEndLevelsAsMade(c.in, endLevels);
        Plants tabled = validatedForest(c.in, true);
        EXPECT_GT(expectLastTermsAsKids(validatedForest(c.in, true)), 0u);
        expectSameAnswers(tabled, validatedForest(c.in, false), DiffSample{});
        EXPECT_EQ(numplants(true, 0, tabled), numplants(true, 0, validatedForest(c.in, false)));
        EXPECT_EQ(numvalidplans(tabled), numvalidplans(validatedForest(c.in, false)));
        // With the structure problem alone, the same answers.
        const Plants structured = testing::validatedForestWith(c.in, false, true);
        expectSameAnswers(structured, validatedForest(c.in, false), DiffSample{});
        EXPECT_EQ(numvalidplans(structured), numvalidplans(validatedForest(c.in, false)));
        structuredLevels += deadEndsOf(structured).structured;
        // Without the credit bounds, which judge first, the other rules find what they must.
        Plants unbounded = validatedForestWithoutBounds(c.in);
        expectSameAnswers(unbounded, validatedForest(c.in, false), DiffSample{});
        const DeadEndCounts found = deadEndsOf(unbounded);
        EXPECT_GE(found.placements, c.least.placements);
        EXPECT_GE(found.minima, c.least.minima);
    }
    EXPECT_GT(endLevels.ending, 0u);
    EXPECT_GT(endLevels.bad, 0u);
    EXPECT_GT(endLevels.shared, 0u);
    EXPECT_GT(structuredLevels, 0u);
}

// Tables far too small for the run's states: the older generation is let go again and again, the
// tables never hold more than their limit, and every answer is still the plain search's.
TEST(StateTables, AnswerAsThePlainSearchWhenTheirLimitLetsAnswersGo) {
    Catalogue cat;
    const Variants v(cat.hp);
    for (const PlanRunInputs& in : {inputsOf(cat.hp, cat.symtab), inputsOf(v.emptyTerms, cat.symtab)}) {
        auto run = std::make_shared<PlanRun>(in);
        const HPRef& hp = run->runParams();
        auto tabled = [&](std::size_t byteLimit) {
            ValidationRef val = tabledValidation(hp, in.opts, hp->threshold, in.symtab, byteLimit);
            return vnodes(vplantsH(val, 0, std::make_shared<const Courses>(run->rulePriors()), run->phase2Plants()));
        };
        const Plants roomy = tabled(StateTables::kDefaultByteLimit);
        const std::size_t limit = 1024;
        const Plants small = tabled(limit);
        const Plants plain = validatedForest(in, false);
        expectSameAnswers(small, plain, DiffSample{});
        EXPECT_EQ(numvalidplans(small), numvalidplans(plain));
        EXPECT_EQ(numplants(true, 0, small), numplants(true, 0, plain));
        EXPECT_EQ(numvalidplans(roomy), numvalidplans(plain));
        const StateTables* kept = nullptr;
        const StateTables* all = nullptr;
        for (const Plant& p : small)
            if (const StateTables* t = tablesOf(p)) kept = t;
        for (const Plant& p : roomy)
            if (const StateTables* t = tablesOf(p)) all = t;
        ASSERT_TRUE(kept && all);
        EXPECT_LE(kept->bytes(), limit);
        EXPECT_GT(all->bytes(), 2 * limit);  // so the small tables did let answers go
        EXPECT_LT(kept->entries(), all->entries());
        EXPECT_GT(kept->entries(), 0u);
    }
}

TEST(StateTables, MergeEqualStatesAndKeepApartWhatTheFollowOnsTellApart) {
    FollowOn fo;
    Plants forest = validatedForest(inputsOf(fo.hp, fo.symtab), true);
    // Below "A" the second term is C (its follow-on); below "C" it may be A, which needs C again.
    std::map<std::string, bool> second;
    for (const Plant& first : forest)
        for (const Plant& p : pkids(first))
            if (isPlant(p)) second[testing::courseNames(pcourses(first)) + "," + testing::courseNames(pcourses(p))] = pflag(p);
    EXPECT_TRUE(second.at("A,C"));
    EXPECT_FALSE(second.at("C,A"));
    EXPECT_EQ(numvalidplans(forest), 2);  // A C B and B A C

    // The catalogue's plans reach equal states in different orders: the table answers them.
    Catalogue cat;
    Plants plans = validatedForest(inputsOf(cat.hp, cat.symtab), true);
    EXPECT_GT(numplants(false, 0, plans), 0);
    EXPECT_GT(tableHits(plans), 0);
}

// A run given no search validates with the plain one: no node answers from tables, and the answers
// are those of the run with its tables.
TEST(StateTables, ARunWithoutThemValidatesWithThePlainSearch) {
    Catalogue cat;
    const PlanRunInputs in = inputsOf(cat.hp, cat.symtab);
    PlanRun run(in);
    const Plants plain = run.validPlants();
    ASSERT_FALSE(plain.isEmpty());
    for (const Plant& p : plain) EXPECT_EQ(tablesOf(p), nullptr);
    const Plants tabled = validatedForest(in, true);
    for (const Plant& p : tabled) EXPECT_TRUE(!isPlant(p) || tablesOf(p) != nullptr);
    expectSameAnswers(tabled, plain, DiffSample{});
}

// The threshold test looks into the first alternative of every list, so only the children of the
// later ones are untouched until someone walks them.
TEST(StateTables, AFlagOrACountLeavesTheCallersTreeAsItWas) {
    Catalogue cat;
    Plants forest = validatedForest(inputsOf(cat.hp, cat.symtab), true);
    int later = 0;
    for (const Plant& p : forest) {
        ASSERT_TRUE(isPlant(p));
        const bool before = pkids(p).forced();
        pflag(p);
        numplant(true, 0, p);
        numplant(false, 0, p);
        numvalidplans(Plants::cons(p, Plants()));
        EXPECT_EQ(pkids(p).forced(), before) << testing::courseNames(pcourses(p));
        if (!before) ++later;
    }
    EXPECT_GT(later, 0);
}

// A count of valid nodes keeps the level's count of valid plans too, and reads a count of plans
// kept before it (none: no valid node); whichever is asked first, each is the plain search's.
TEST(StateTables, CountsOfPlansAndOfNodesAnswerInEitherOrder) {
    Catalogue cat;
    const Variants v(cat.hp);
    struct Order {
        const char* name;
        bool plansFirst, flagsFirst;
    };
    for (const PlanRunInputs& in : {inputsOf(cat.hp, cat.symtab), inputsOf(v.short3, cat.symtab, {}, {}, {"B", "D"}),
                                    inputsOf(v.emptyTerms, cat.symtab)}) {
        const Plants plain = validatedForest(in, false);
        for (const Order& o : {Order{"nodes, then plans", false, false}, Order{"plans, then nodes", true, false},
                               Order{"flags, then nodes, then plans", false, true}}) {
            SCOPED_TRACE(o.name);
            const Plants tabled = validatedForest(in, true);
            if (o.flagsFirst) {
                for (const Plant& p : tabled)
                    if (isPlant(p)) pflag(p);
            }
            if (o.plansFirst) {
                EXPECT_EQ(numvalidplans(tabled), numvalidplans(plain));
            }
            EXPECT_EQ(numplants(true, 0, tabled), numplants(true, 0, plain));
            EXPECT_EQ(numvalidplans(tabled), numvalidplans(plain));
            EXPECT_EQ(numplants(true, 0, tabled), numplants(true, 0, plain));
        }
    }
}

// Every answer asked for once, interrupted at the n-th poll, then asked again: the same answers.
// The poll points are taken densely at first, then ever more sparsely.
TEST(StateTables, AnInterruptAnywhereLeavesTheTablesConsistent) {
    InterruptGuard guard;
    Catalogue cat;
    auto answers = [](const Plants& forest) {
        std::vector<std::int64_t> out;
        for (const Plant& p : forest) {
            if (!isPlant(p)) continue;
            out.push_back(pflag(p));
            out.push_back(numplant(true, 0, p));
            out.push_back(numplant(false, 0, p));
            out.push_back(numvalidplans(pkids(p)));
        }
        return out;
    };
    // The second run also meets dead ends (a required course that can no longer be placed), the
    // third terms without courses, the fourth levels the structure problem proves dead.
    const Variants v(cat.hp);
    HP twoExtra = v.emptyTerms;
    twoExtra.setlims[1].limlower = 4;
    PlanRunInputs excludingD = inputsOf(twoExtra, cat.symtab);
    excludingD.nowhereNames = {SchName::name("D")};
    for (const PlanRunInputs& in : {inputsOf(cat.hp, cat.symtab, {}, {}, {"D"}),
                                    inputsOf(v.short3, cat.symtab, {}, {}, {"B", "D"}),
                                    inputsOf(v.emptyTermsShort, cat.symtab), excludingD}) {
        const std::vector<std::int64_t> expected = answers(validatedForest(in, false));
        bool interrupted = true;
        for (long n = 1; interrupted; n += 1 + n / 8) {
            Plants forest = validatedForest(in, true);
            interrupted = false;
            test_hooks::interruptAtPoll(n);
            try {
                answers(forest);
            } catch (const UserInterrupt&) {
                interrupted = true;
            }
            test_hooks::interruptAtPoll(0);
            clearInterrupt();
            ASSERT_EQ(answers(forest), expected) << "interrupted at poll " << n;
        }
    }
}

}  // namespace
}  // namespace vt::runtest
