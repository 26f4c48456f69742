// Planning over the built-in degree program: the time from the planning run to the first valid
// plan of each preset configuration, and the time to count valid plans below a node of that plan.
//
// The whole plan forest of a preset holds far too many plans to count, so the counts are taken
// below the first plan's node at a given depth: the valid plans that share its first terms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "planner/plant.h"
#include "programs/preset_run.h"

namespace vt {
namespace {

// A fresh planning run of the preset from the first ("s1") or second ("s2") term of 2024,
// prepared as the program prepares it; the validated forest it hands over.
Plants forestOf(const std::string& preset, std::int64_t secondTerm = 0) {
    return presets::run(presets::prepare(preset, When{secondTerm ? "s2" : "s1", 2024})).forest;
}

const std::string& presetName(std::int64_t i) { return presets::names()[static_cast<std::size_t>(i)]; }

// Walks the first plan down `depth` levels (or to its end); the level reached.
Plants descend(Plants level, int depth) {
    for (int d = 0; d < depth; ++d) {
        const Plant* p = presets::firstFlagged(level);
        if (!p || !isPlant(*p)) break;
        level = pkids(*p);
    }
    return level;
}

bool reachesValidEnd(const Plants& forest) {
    presets::FirstPlan fp = presets::firstPlan(forest);
    return fp.complete && fp.flagged;
}

std::int64_t countValid(const Plants& level) {
    std::int64_t n = 0;
    for (Plants s = level; !s.isEmpty(); s = s.tail()) {
        const Plant& p = s.head();
        if (isEndPlant(p)) n += eflag(p) ? 1 : 0;
        else if (isPlant(p) && pflag(p)) n += countValid(pkids(p));
    }
    return n;
}

void BM_FirstValidPlan(benchmark::State& state) {
    const std::string& preset = presetName(state.range(0));
    state.SetLabel(preset + (state.range(1) ? " from s2" : " from s1"));
    for (auto _ : state) {
        bool ok = reachesValidEnd(forestOf(preset, state.range(1)));
        if (!ok) state.SkipWithError("no valid first plan");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FirstValidPlan)->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {0, 1}})->Unit(benchmark::kMillisecond);

// Counts the valid plans below the first plan's node at depth range(1).
void BM_CountValidPlans(benchmark::State& state) {
    const std::string& preset = presetName(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    std::int64_t plans = 0;
    for (auto _ : state) {
        plans = countValid(descend(forestOf(preset), depth));
        benchmark::DoNotOptimize(plans);
    }
    state.SetLabel(preset + " below term " + std::to_string(depth));
    state.counters["plans"] = static_cast<double>(plans);
}
BENCHMARK(BM_CountValidPlans)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {5, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
