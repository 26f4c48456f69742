// Planning over the built-in degree program: the time from the planning run to the first valid
// plan of each preset configuration, and the time to count valid plans below a node of that plan.
//
// The whole plan forest of a preset holds far too many plans to count, so the counts are taken
// below the first plan's node at a given depth: the valid plans that share its first terms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/printfile.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "platform/console.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

const std::vector<std::string> kPresets = {"mathsB", "mathsBonly", "mathsBC", "CS"};

// The preset's prior study and required courses, its ancestors' first.
void resolve(const std::string& name, Courses& priors, std::vector<std::string>& somewhere) {
    for (const SchemaDef& s : vekSchemata()) {
        if (s.schname != name) continue;
        if (s.sschname) resolve(*s.sschname, priors, somewhere);
        for (const std::string& n : s.schpriors) priors.push_back(lkustc(n, vekSymtab()));
        somewhere.insert(somewhere.end(), s.schsomewhere.begin(), s.schsomewhere.end());
    }
}

// A fresh planning run of the preset from "s1" 2024; the validated forest it hands over.
Plants forestOf(const std::string& preset) {
    Courses priors;
    std::vector<std::string> somewhere;
    resolve(preset, priors, somewhere);
    std::ostringstream out, err;
    ScriptedInput in("");
    auto forest = std::make_shared<Plants>();
    Dplants nav = [forest](bool, HPRef, const Symtree&, OptionSet, const Courses&, Seq<When>, Plants f,
                           const std::string&, PrintFile pf) -> std::pair<DPX, PrintFile> {
        *forest = std::move(f);
        return {DPX::Dok, pf};
    };
    Dplanc listing = [](std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&) {};
    RunConsole console{out, err, in, nav, listing};
    smplansH(vekParams(), OptionSet{}, vekSymtab(), {}, priors, {}, "", PrintFile::unopened("plans"), When{"s1", 2024},
             somewhere, {}, console);
    return *forest;
}

// The first flagged node of a level, as the navigator finds it.
const Plant* firstFlagged(const Plants& level) {
    for (Plants s = level; !s.isEmpty(); s = s.tail()) {
        const Plant& p = s.head();
        if (isEndPlant(p) || (isPlant(p) && pflag(p))) return &p;
    }
    return nullptr;
}

// Walks the first plan down `depth` levels (or to its end); the level reached.
Plants descend(Plants level, int depth) {
    for (int d = 0; d < depth; ++d) {
        const Plant* p = firstFlagged(level);
        if (!p || !isPlant(*p)) break;
        level = pkids(*p);
    }
    return level;
}

bool reachesValidEnd(Plants level) {
    for (int d = 0; d < 64; ++d) {
        const Plant* p = firstFlagged(level);
        if (!p) return false;
        if (isEndPlant(*p)) return eflag(*p);
        level = pkids(*p);
    }
    return false;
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
    const std::string& preset = kPresets[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(preset);
    for (auto _ : state) {
        bool ok = reachesValidEnd(forestOf(preset));
        if (!ok) state.SkipWithError("no valid first plan");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FirstValidPlan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Counts the valid plans below the first plan's node at depth range(1).
void BM_CountValidPlans(benchmark::State& state) {
    const std::string& preset = kPresets[static_cast<std::size_t>(state.range(0))];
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
