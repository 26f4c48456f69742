// The validity search and the counts over the built-in degree program, per preset, with the
// plain search ("plain") and with the run's state tables ("tables"), in one run:
//   Flags       the flags of the first 200 top-level alternatives, in order (total time; the
//               slowest single flag as slowest_ms; flags asked as asked, flagged as valid)
//   PlansBelow  the valid plans below the first plan's node of term 5, 4, 3, 2 and 1
//   NodesBelow  the valid nodes below the first plan's node of term 5, 4 and 3 (numplants, as the
//               count mode shows it below a node)
//   Nodes       numplants over the whole validated forest (the count mode's figure)
//   Infeasible  a configuration without any valid plan (a preset with the courses of a limited
//               set excluded): the walk of the top level that finds no flagged alternative, as
//               the navigator's first search does (value: the alternatives walked)
// Each measurement runs in a process of its own, so peak_MB is its own peak resident memory
// (including the program's data); one that exceeds its time budget is reported as skipped.
// Budgets: VELTRANE_BENCH_PLAIN_BUDGET (seconds, default 30), VELTRANE_BENCH_BUDGET (default 120).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "planner/plant.h"
#include "planner/run.h"
#include "planner/validate.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "child_run.h"
#include "first_plan.h"

namespace vt {
namespace {

constexpr int kFlags = 200;

// The validated forest of a fresh planning run of the preset from "s1" 2024, prepared as the
// program prepares it.
Plants forestOf(const std::string& preset, bool tables, const std::string& script = "") {
    PlanRunInputs in = presets::prepare(preset, When{"s1", 2024}, script);
    auto run = std::make_shared<PlanRun>(std::move(in), tabledSearch());
    if (tables) return run->validPlants();
    const HPRef& hp = run->runParams();
    return vnodes(vplantsH(hp, run->opts(), hp->threshold, 0, std::make_shared<const Courses>(run->rulePriors()),
                           run->inputs().symtab, run->phase2Plants()));
}

using bench::firstPlanNode;

// What a measurement reports besides its time.
struct Figures {
    std::int64_t value = -1;
    std::int64_t asked = 0;
    double slowestMs = 0;
};
using Outcome = bench::ChildOutcome<Figures>;
using bench::inChild;

double budget(const char* var, double fallback) {
    const char* v = std::getenv(var);
    return v ? std::atof(v) : fallback;
}

void report(benchmark::State& state, const Outcome& o, double limit) {
    for (auto _ : state) state.SetIterationTime(o.finished ? o.seconds : limit);
    state.counters["peak_MB"] = o.peakMB;
    if (!o.finished) {
        state.SkipWithError(("over the budget of " + std::to_string(static_cast<int>(limit)) + " s").c_str());
        return;
    }
    state.counters["value"] = static_cast<double>(o.figures.value);
    if (o.figures.asked) state.counters["asked"] = static_cast<double>(o.figures.asked);
    if (o.figures.slowestMs > 0) state.counters["slowest_ms"] = o.figures.slowestMs;
}

Figures flags(const std::string& preset, bool tables) {
    Figures f;
    f.value = 0;
    Plants level = forestOf(preset, tables);
    for (Plants s = level; !s.isEmpty() && f.asked < kFlags; s = s.tail()) {
        if (!isPlant(s.head())) continue;
        auto t0 = std::chrono::steady_clock::now();
        bool flag = pflag(s.head());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        f.slowestMs = std::max(f.slowestMs, ms);
        f.value += flag ? 1 : 0;
        ++f.asked;
    }
    return f;
}

Figures plansBelow(const std::string& preset, bool tables, int term) {
    Plant node = firstPlanNode(forestOf(preset, tables), term);
    Figures f;
    if (node) f.value = numvalidplans(pkids(node));
    return f;
}

Figures nodesBelow(const std::string& preset, bool tables, int term) {
    Plant node = firstPlanNode(forestOf(preset, tables), term);
    Figures f;
    if (node) f.value = numplants(true, 0, pkids(node));
    return f;
}

Figures forestNodes(const std::string& preset, bool tables) {
    Figures f;
    f.value = numplants(true, 0, forestOf(preset, tables));
    return f;
}

// The configurations without a valid plan: each preset with one limited set's courses excluded.
const char* const kInfeasibleScript =
    "#schema mathsBNoPartB #extends mathsB #nowhere partB\n"
    "#schema mathsBonlyNoPartB #extends mathsBonly #nowhere partB\n"
    "#schema mathsBCNoPartC #extends mathsBC #nowhere partC\n"
    "#schema CSNoPartC #extends CS #nowhere partC\n";
std::string infeasibleName(const std::string& preset) {
    return preset + (preset == "mathsB" || preset == "mathsBonly" ? "NoPartB" : "NoPartC");
}

Figures infeasible(const std::string& preset, bool tables) {
    Figures f;
    f.value = 0;
    for (const Plant& p : forestOf(infeasibleName(preset), tables, kInfeasibleScript)) {
        ++f.value;
        if (isEndPlant(p) || (isPlant(p) && pflag(p))) return Figures{-1, f.value, 0};
    }
    return f;
}

void registerAll() {
    for (const std::string& preset : presets::names()) {
        for (bool tables : {false, true}) {
            const std::string mode = tables ? "tables" : "plain";
            const double limit =
                tables ? budget("VELTRANE_BENCH_BUDGET", 120) : budget("VELTRANE_BENCH_PLAIN_BUDGET", 30);
            auto add = [&](const std::string& name, std::function<Figures()> measure) {
                benchmark::RegisterBenchmark(name.c_str(),
                                             [measure, limit](benchmark::State& st) {
                                                 report(st, inChild(limit, measure), limit);
                                             })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            };
            add("Flags/" + preset + "/" + mode, [=] { return flags(preset, tables); });
            for (int term : {5, 4, 3, 2, 1})
                add("PlansBelow/" + preset + "/term" + std::to_string(term) + "/" + mode,
                    [=] { return plansBelow(preset, tables, term); });
            for (int term : {5, 4, 3})
                add("NodesBelow/" + preset + "/term" + std::to_string(term) + "/" + mode,
                    [=] { return nodesBelow(preset, tables, term); });
            add("Nodes/" + preset + "/" + mode, [=] { return forestNodes(preset, tables); });
            add("Infeasible/" + preset + "/" + mode, [=] { return infeasible(preset, tables); });
        }
    }
}

const bool registered = (registerAll(), true);

}  // namespace
}  // namespace vt
