// The derived values of a planning run: prior study, required courses, the duration bound,
// the commitments and the course pools.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "planner/run.h"
#include "run_fixture.h"

namespace vt::runtest {
namespace {

using Names = std::vector<std::string>;

// Copies the parameters and the symbol table, so a test must change the catalogue before calling
// this, and may change the result without touching the catalogue. Fields not set here keep their
// defaults.
PlanRunInputs inputsFor(const Catalogue& cat) {
    PlanRunInputs in;
    in.baseHP = cat.hp;
    in.symtab = cat.symtab;
    in.start = When{"s1", 2021};
    return in;
}

// Without a duration the bound is derived from the credit still to be taken; with one, the given
// number of terms is corrected for prior credit and NULL elements.
struct DurationCase {
    std::optional<std::int64_t> duration;
    std::int64_t creditPerSem, minCPS, totalC, terms, delta, prior;
    std::vector<std::string> nulls;
    std::int64_t expected;
};

// Names the row when a case fails.
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << "duration " << (c.duration ? std::to_string(*c.duration) : std::string("none")) << ", per term "
        << c.creditPerSem << ", min " << c.minCPS << ", total " << c.totalC << ", terms " << c.terms << ", delta "
        << c.delta << ", prior " << c.prior << ", " << c.nulls.size() << " NULLs";
}

class MaxDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(MaxDuration, AllowsForPriorCreditAndNullElements) {
    const DurationCase& c = GetParam();
    Catalogue cat;
    PlanRunInputs in = inputsFor(cat);
    in.baseHP.duration = c.duration;
    in.baseHP.creditPerSem = c.creditPerSem;
    in.baseHP.minCPS = c.minCPS;
    in.baseHP.totalC = c.totalC;
    in.baseHP.creditDelta = c.delta;
    // The row varies how many terms a year has, so the same name is repeated.
    in.baseHP.semseq.assign(static_cast<std::size_t>(c.terms), "s1");
    in.baseHP.setlims.clear();
    // A prior credit of 0 means no prior course at all, not a course worth nothing.
    if (c.prior) in.priorCourses = {plain("P", c.prior, always())};
    std::vector<SchName> line;
    for (const auto& n : c.nulls) line.push_back(SchName::name(n));
    if (!line.empty()) in.choiceSemNames = {line};
    PlanRun run(std::move(in));
    EXPECT_EQ(run.maxDuration(), c.expected);
}

// With a duration of 6 and 60 credits per term, 45 prior credits save nothing, while 60 and 61
// save one term; NULL30 adds a whole term. Without a duration the credit is divided by the minimum
// and rounded up: 360 / 30 = 12, 315 / 30 gives 11, -40 / 30 gives -1, and (24 + 6 + 18) / 12 = 4.
// With a minimum of 0 the credit step takes its place, times the terms of a year: 360 / 15 * 3 =
// 72.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaxDuration,
    ::testing::Values(DurationCase{6, 60, 0, 360, 2, 15, 0, {}, 6}, DurationCase{6, 60, 0, 360, 2, 15, 45, {}, 6},
                      DurationCase{6, 60, 0, 360, 2, 15, 60, {}, 5}, DurationCase{6, 60, 0, 360, 2, 15, 61, {}, 5},
                      DurationCase{6, 60, 15, 360, 2, 15, 0, {"NULL30"}, 7},
                      DurationCase{std::nullopt, 60, 30, 360, 2, 15, 0, {}, 12},
                      DurationCase{std::nullopt, 60, 30, 360, 2, 15, 45, {}, 11},
                      DurationCase{std::nullopt, 60, 0, 360, 3, 15, 0, {}, 72},
                      DurationCase{std::nullopt, 60, 30, 360, 2, 15, 400, {}, -1},
                      DurationCase{std::nullopt, 60, 12, 24, 2, 15, 0, {"NULL6", "NULL18"}, 4}));

// Building the run succeeds in both cases; the failure comes when the bound is asked for. A given
// duration divides by the credit per term. Without one, a minimum of 0 leads on to the credit
// step, which is 0 as well.
TEST(MaxDurationFailures, ZeroDivisorsStopTheRunNamingTheValue) {
    Catalogue cat;
    {
        PlanRunInputs in = inputsFor(cat);
        in.baseHP.duration = 4;
        in.baseHP.creditPerSem = 0;
        PlanRun run(std::move(in));
        EXPECT_THROW(
            try { run.maxDuration(); } catch (const Fatal& f) {
                EXPECT_STREQ(f.what(), "creditPerSem 0 in maxDuration");
                // Rethrown so that the surrounding check still sees the exception and its type
                // after the message has been compared.
                throw;
            },
            Fatal);
    }
    {
        PlanRunInputs in = inputsFor(cat);
        in.baseHP.minCPS = 0;
        in.baseHP.creditDelta = 0;
        PlanRun run(std::move(in));
        EXPECT_THROW(
            try { run.maxDuration(); } catch (const Fatal& f) {
                EXPECT_STREQ(f.what(), "creditDelta 0 in maxDuration");
                throw;
            },
            Fatal);
    }
}

// The starting courses keep their order and their successors follow. A repeated course stays at
// its first place only, so X, A, X gives X, A, B, C.
TEST(CloseUnder, AddsSuccessorsPassByPassAndEndsOnACycle) {
    CourseArena arena;
    auto holder = std::make_shared<Courses>();
    Course c = cyclic(arena, "C", Courses{}, Lazy<Courses>([holder] { return *holder; }));
    Course b = cyclic(arena, "B", Courses{}, Courses{c});
    Course a = cyclic(arena, "A", Courses{}, Courses{b});
    holder->push_back(a);  // C is followed by A again
    Course x = plain("X", 1, always());
    EXPECT_EQ(names(closeUnder(nexts, {a})), (Names{"A", "B", "C"}));
    EXPECT_EQ(names(closeUnder(nexts, {x, a, x})), (Names{"X", "A", "B", "C"}));
    EXPECT_TRUE(closeUnder(nexts, {}).empty());
    // A record that equals nothing does not keep the completion going for ever.
    Course null6 = nullCourse("NULL6", 6);
    EXPECT_EQ(closeUnder(nexts, {null6}).size(), 1u);
}

// The basis list keeps its repeats. For the rules, C gives way to the blocks built on it, while A
// stays in twice. The actual prior study names the courses themselves, each once and without
// blocks.
TEST(PriorStudy, BlocksStandForTheirBasisCourses) {
    Catalogue cat;
    PlanRunInputs in = inputsFor(cat);
    Course block1 = BlockC("extra", "extra", Lazy<CourseSet>(members({"extra"})), 3, Courses{cat.C}, Courses{});
    Course block2 = BlockC("core", "core", Lazy<CourseSet>(members({"core"})), 1, Courses{cat.C, cat.D}, Courses{});
    in.priorCourses = {cat.A, cat.C, cat.A};
    in.priorBlocks = {block1, block2};
    PlanRun run(std::move(in));
    EXPECT_EQ(names(run.blockBasis()), (Names{"C", "C", "D"}));
    EXPECT_EQ(names(run.rulePriors()), (Names{"A", "A", "extra", "core"}));
    EXPECT_EQ(names(run.actualPriors()), (Names{"A", "C", "D"}));
    // A counts twice, and the blocks bring their own 3 and 1 credits instead of those of their
    // basis courses.
    EXPECT_EQ(run.priorCredit(), 2 + 2 + 3 + 1);
    // The limits accept courses by name: core counts A twice, extra nothing, #somewheres nothing.
    EXPECT_EQ(run.priorSofars(), (Sofars{4, 0, 0}));
    EXPECT_EQ(names(run.ruleCommitments()), (Names{"A", "extra", "core"}));
}

TEST(RequiredCourses, CompulsoryAndNamedCoursesLessPriorStudyWithTheirFollowOns) {
    Catalogue cat;
    Course d = cat.D;
    Course b = plain("B2", 2, always(), Courses{}, {}, Courses{d});
    // The table has to know B2 before inputsFor copies it, or the required name could not be
    // looked up.
    cat.symtab = incst(b, cat.symtab);
    PlanRunInputs in = inputsFor(cat);
    in.baseHP.musthaves = {cat.A, cat.C};
    in.somewhereNames = {"B2", "C"};
    in.priorCourses = {cat.A, d};
    PlanRun run(std::move(in));
    // A is done; B2's follow-on D comes in although prior study holds it.
    EXPECT_EQ(names(run.somewheres()), (Names{"C", "B2", "D"}));
    // The required courses become one more set limit at the end of the list. Its bounds are both
    // the sum of their credits, 3 * 2 = 6, so a plan has to take them all.
    const SetLimit& req = run.runParams()->setlims.back();
    EXPECT_EQ(req.limname, "#somewheres");
    EXPECT_EQ(req.limlower, 6);
    EXPECT_EQ(req.limupper, 6);
    EXPECT_TRUE(req.limset(cat.C));
    EXPECT_FALSE(req.limset(cat.E));
    // By key, as elemCourse: another record of C's key is required, a placeholder or a course
    // made after the run's table never is.
    EXPECT_TRUE(req.limset(d));
    EXPECT_TRUE(req.limset(plain("C", 4, always())));
    EXPECT_FALSE(req.limset(testing::nullCourseOf(6)));
    EXPECT_FALSE(req.limset(plain("Z9", 2, always())));
    EXPECT_EQ(run.runParams()->setlims.size(), cat.hp.setlims.size() + 1);
}

// D is left out of the open courses, and as it is prescribed on a line it is no gen1 commitment
// either, so SP1 has nothing to move. Under SP2 it heads the secondary pool, because the priority
// set does not hold it.
TEST(CoursePools, OpenCoursesSplitByPriorityAndMovedToTheFrontByTheOptions) {
    struct Case {
        OptionSet opts;
        Names prio, seco;
    };
    // D is both required and prescribed, so only SP2 puts it into a pool.
    for (const Case& c : {Case{{}, {"A", "B"}, {"C", "E"}}, Case{{Options::SP1}, {"A", "B"}, {"C", "E"}},
                          Case{{Options::SP2}, {"A", "B"}, {"D", "C", "E"}}}) {
        Catalogue cat;
        PlanRunInputs in = inputsFor(cat);
        in.opts = c.opts;
        in.somewhereNames = {"D"};
        in.choiceSemNames = {{}, {SchName::name("D")}};
        PlanRun run(std::move(in));
        EXPECT_EQ(names(run.openverse()), (Names{"A", "B", "C", "E"}));
        EXPECT_EQ(names(run.prioverse()), c.prio);
        EXPECT_EQ(names(run.secoverse()), c.seco);
        EXPECT_EQ(names(run.commitments()), (Names{"D"}));
        EXPECT_TRUE(run.gen1Commitments().empty());
    }
    {
        // With B required and the pool without B (excluded by a #nowhere pattern), SP1 brings it back
        // at the head of the primary pool.
        Catalogue cat;
        PlanRunInputs in = inputsFor(cat);
        in.opts = {Options::SP1};
        in.somewhereNames = {"B"};
        in.nowhereNames = {SchName::pattern("B")};
        PlanRun run(std::move(in));
        EXPECT_EQ(names(run.openverse()), (Names{"A", "C", "D", "E"}));
        EXPECT_EQ(names(run.prioverse()), (Names{"B", "A"}));
        // B is required but on no line, which makes it a gen1 commitment and lets SP1 move it.
        EXPECT_EQ(names(run.gen1Commitments()), (Names{"B"}));
        EXPECT_TRUE(run.elemsNowhere(run.somewheres()));
    }
    {
        // A prior course excludes courses incompatible with it from either side.
        Catalogue cat;
        PlanRunInputs in = inputsFor(cat);
        // C lists nothing itself; E drops out because its own list names C. The second run starts
        // from E and loses C through that same list. The course already done is left out too.
        in.priorCourses = {cat.C};
        PlanRun run(std::move(in));
        EXPECT_EQ(names(run.openverse()), (Names{"A", "B", "D"}));
        in = inputsFor(cat);
        // The inputs were moved into the first run, so they are built anew before this course is
        // set.
        in.priorCourses = {cat.E};
        PlanRun run2(std::move(in));
        EXPECT_EQ(names(run2.openverse()), (Names{"A", "B", "D"}));
    }
}

}  // namespace
}  // namespace vt::runtest
