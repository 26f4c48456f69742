// Subset enumeration and plan validation on a synthetic catalogue of 48 courses.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "planner/subsets.h"
#include "planner/validate.h"

namespace vt {
namespace {

constexpr int kCourses = 48;

bool always(const std::string&, std::int64_t) { return true; }

// Courses of 1 to 3 credits; every seventh course is incompatible with its predecessor, every
// eleventh excludes the one two places before it, the first two and the next two form
// incompatibility groups, and three limited sets cover overlapping ranges.
struct Catalogue {
    Courses courses;
    SetLimits limits;
    Counts counts;
    std::shared_ptr<HP> hp = std::make_shared<HP>();
    Symtree table = Nsym();

    Catalogue() {
        for (int i = 0; i < kCourses; ++i) {
            // Both lists point only backwards, at handles already stored: the first predecessor
            // taken is 5 (for i = 6) and the first exclusion 8 (for i = 10), so no index falls
            // below zero.
            Courses inc, nev;
            if (i % 7 == 6) inc.push_back(courses[i - 1]);
            if (i % 11 == 10) nev.push_back(courses[i - 2]);
            std::string name = "C" + std::to_string(100 + i);
            courses.push_back(PlainCourse(name, name, 1 + i % 3, Lazy<Courses>(inc), Lazy<std::vector<PC>>(std::vector<PC>{}),
                                          always, std::nullopt, std::nullopt, Lazy<Courses>(Courses{}),
                                          Lazy<Courses>(nev)));
        }
        // The set of the courses at positions lo to hi - 1. The position is read back from the
        // name (C117 gives 17), so the naming above and this parse must change together.
        auto range = [](int lo, int hi) {
            return CourseSet([lo, hi](const Course& c) {
                int k = std::stoi(c->nameof.substr(1)) - 100;
                return k >= lo && k < hi;
            });
        };
        // Positions 10 to 19 lie in both low and mid, while 40 to 47 lie in all alone.
        limits = {SetLimit{"low", range(0, 20), 0, 12}, SetLimit{"mid", range(10, 40), 4, 30},
                  SetLimit{"all", range(0, kCourses), 0, kNoUpperLimit}};
        counts = {{range(0, 2), 0}, {range(2, 4), 0}};
        hp->setlims = limits;
        hp->semseq = {"S1", "S2"};
        // A default that accepts nothing; the validation benchmarks copy this HP and set their own
        // test.
        hp->valid = [](const Courses&) { return false; };
        for (const SetLimit& l : limits) table = inpst(SS{true, l.limname, l.limset}, table);
    }
    // n must lie between 0 and kCourses.
    Courses first(int n) const { return Courses(courses.begin(), courses.begin() + n); }
};

// Built on the first call and shared read-only from then on; the benchmarks call it ahead of their
// timed loops, so building it is not measured.
const Catalogue& cat() {
    static const Catalogue c;
    return c;
}

CourseSet admitAll() {
    return [](const Course&) { return true; };
}

void BM_Csub1FirstChoice(benchmark::State& state) {
    const Catalogue& c = cat();
    Courses cands = c.first(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Only the head is read here, whereas the benchmarks below take the length and so ask for
        // the whole sequence.
        Seq<Choice1> s = csub1({}, {}, c.counts, {0, 0, 0}, c.limits, {0, 0, 0}, {}, 12, admitAll(), cands, 2);
        benchmark::DoNotOptimize(s.head());
    }
}
BENCHMARK(BM_Csub1FirstChoice)->Arg(30)->Arg(48);

void BM_Csub1All(benchmark::State& state) {
    const Catalogue& c = cat();
    Courses cands = c.first(static_cast<int>(state.range(0)));
    std::size_t n = 0;
    for (auto _ : state) {
        Seq<Choice1> s = csub1({}, {}, c.counts, {0, 0, 0}, c.limits, {0, 0, 0}, {}, 8, admitAll(), cands, 2);
        n = s.length();
        benchmark::DoNotOptimize(n);
    }
    state.counters["choices"] = static_cast<double>(n);
    // The count is multiplied by the iterations and divided by the measured time: 500 choices in
    // each of 10 iterations over 2 s give 2500 per second.
    state.counters["choices/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Csub1All)->Arg(30)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_Csub12All(benchmark::State& state) {
    const Catalogue& c = cat();
    Courses cands = c.first(static_cast<int>(state.range(0)));
    // Both positions lie below 30, so these courses are also among the candidates for either
    // argument.
    Courses must = {c.courses[5], c.courses[17]};
    std::size_t n = 0;
    for (auto _ : state) {
        Seq<Courses> s = csub12({}, {}, c.counts, c.limits, {0, 0, 0}, must, 8, admitAll(), cands, 40);
        n = s.length();
        benchmark::DoNotOptimize(n);
    }
    state.counters["choices"] = static_cast<double>(n);
    state.counters["choices/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Csub12All)->Arg(30)->Arg(48)->Unit(benchmark::kMillisecond);

// A plan tree of the given depth and width, each period holding two courses, produced on demand.
Plant synthetic(int depth, int width, int index) {
    const Catalogue& c = cat();
    // Pairs repeat every 24 indices: index 0 and index 24 both give courses 0 and 1.
    Courses cs{c.courses[(index * 2) % kCourses], c.courses[(index * 2 + 1) % kCourses]};
    // The last period is followed by one end node, so depth d gives d + 1 periods on a path and
    // width to the power d end nodes.
    if (depth == 0) return mkPlant(false, std::string(), cs, Plants::cons(mkEndPlant(false, 0, SetTriples{}), Plants()));
    // Captured by value, because the lambda may run after this call has returned. With width 6 the
    // root's children get indices 1 to 6 and those of node 1 get 7 to 12, so no two nodes share an
    // index.
    Plants kids = Plants::defer([=] {
        std::vector<Plant> ks;
        for (int k = 0; k < width; ++k) ks.push_back(synthetic(depth - 1, width, index * width + k + 1));
        return Plants::fromVector(std::move(ks));
    });
    return mkPlant(false, std::string(), cs, kids);
}

// The search for a valid plan through a tree in which only the last plan is valid: every node is
// validated once.
void BM_ValidateExhaustiveSearch(benchmark::State& state) {
    const Catalogue& c = cat();
    const int depth = static_cast<int>(state.range(0));
    const int width = 6;
    auto hp = std::make_shared<HP>(*c.hp);
    std::int64_t ends = 1;
    // 1296 end nodes at depth 4, 7776 at depth 5.
    for (int i = 0; i < depth; ++i) ends *= width;
    std::int64_t seen = 0;
    // True only on call number ends. This relies on one call for each end node; a repeated call
    // would make an earlier plan the valid one.
    hp->valid = [&seen, ends](const Courses&) { return ++seen == ends; };
    for (auto _ : state) {
        // Without the reset the count would run on past ends, and no plan would be valid from the
        // second iteration on.
        seen = 0;
        Plants forest = vnodes(vplantsH(hp, OptionSet{}, 0, 0, std::make_shared<const Courses>(), c.table,
                                        Plants::cons(synthetic(depth, width, 0), Plants())));
        benchmark::DoNotOptimize(pflag(forest.head()));
    }
    state.counters["end nodes"] = static_cast<double>(ends);
    state.counters["end nodes/s"] =
        benchmark::Counter(static_cast<double>(ends), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ValidateExhaustiveSearch)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// Validation of a plan's end node with its per-set figures.
void BM_ValidateFirstPlanWithSets(benchmark::State& state) {
    const Catalogue& c = cat();
    auto hp = std::make_shared<HP>(*c.hp);
    hp->valid = [](const Courses&) { return true; };
    for (auto _ : state) {
        Plants forest = vnodes(vplantsH(hp, OptionSet{}, 0, 0, std::make_shared<const Courses>(), c.table,
                                        Plants::cons(synthetic(8, 3, 0), Plants())));
        // Following first children until the node is no longer a period leads to the end node
        // whose sets are read.
        Plant p = forest.head();
        while (isPlant(p)) p = pkids(p).head();
        benchmark::DoNotOptimize(esets(p).size());
    }
}
BENCHMARK(BM_ValidateFirstPlanWithSets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
