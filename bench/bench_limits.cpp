// Configurations that no plan can meet, and what the feasible ones cost, over the built-in degree
// program from "s1" 2024:
//   NoPlan/<config>     the planning run through the program's own path (the run's report, then the
//                       navigator's first search) to " ... No complete study plans found!" (value 1
//                       when that is what it printed)
//   AllFlags/<config>   the flags of every top-level alternative (value: flagged, asked: all)
//   Below/<preset>/termN the valid plans (value) and valid nodes (asked) below the first plan's node
//                       of term N
// Each measurement runs in a process of its own, stopped after VELTRANE_BENCH_BUDGET seconds
// (default 20) and then reported as skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "navigator/dplants.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "programs/limit_configs.h"
#include "programs/preset_run.h"
#include "child_run.h"
#include "first_plan.h"
#include "search/levelwalk.h"

namespace vt {
namespace {

// Configurations without a valid plan, of each kind: a set maximum below the rule's minimum of the
// same set, a set minimum above the rule's maximum, minima that together exceed what the rule
// fixes, a minimum just above another limit's maximum, a minimum exactly at a maximum that a
// second minimum also draws on, a limited set excluded; minima that the required courses could
// meet only counted twice, ranges that are empty or that no sum of the set's credits hits; too
// few terms for the degree's credit (a preset under a maximum duration: fiveTerms, fourTerms).
const std::vector<std::string> kNoPlan = {
    "nonBC14",   "essence0",  "limitsclash", "partBmax4", "electives14", "partCD",   "partDmin", "partDfree",
    "nopartB",   "nopartC",   "calv19",      "level3p23", "nonBC11calv15", "level1p17", "level1cdat", "calvEmpty",
    "essence3",  "partB7",    "partD11",     "fiveTerms", "fourTerms"};
const std::vector<std::string> kTight = {"tightBC12", "tightEssence", "tightElectives", "tightFull"};

PlanRunInputs inputsOf(const std::string& name) {
    // mathsB at most five or four terms, as the command line's -d sets it.
    for (const auto& [terms, duration] : {std::pair{"fiveTerms", 5}, std::pair{"fourTerms", 4}})
        if (name == terms) {
            PlanRunInputs in = presets::prepare("mathsB", When{"s1", 2024});
            in.baseHP.duration = duration;
            return in;
        }
    return presets::prepare(name, When{"s1", 2024}, presets::kLimitScript, std::nullopt, true);
}

struct Figures {
    std::int64_t value = -1;
    std::int64_t asked = 0;
};
using Outcome = bench::ChildOutcome<Figures>;
using bench::inChild;

// The run as the program makes it, its first search by the navigator itself.
Figures noPlan(const std::string& name) {
    PlanRunInputs in = inputsOf(name);
    std::ostringstream out, err;
    ScriptedInput keys("");
    Dplanc listing = [](std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&) {};
    RunConsole console{out, err, keys, makeDplants(out, keys), listing, tabledSearch()};
    runPlanning(std::move(in), console);
    const std::string text = out.str();
    return Figures{text.find("Starting ... ... No complete study plans found!") != std::string::npos ? 1 : 0, 0};
}

Plants forestOf(const std::string& name) {
    auto run = std::make_shared<PlanRun>(inputsOf(name), tabledSearch());
    return run->validPlants();
}

Figures allFlags(const std::string& name) {
    Figures f{0, 0};
    for (Plants s = forestOf(name); !s.isEmpty(); s = s.tail()) {
        if (!isPlant(s.head())) continue;
        f.value += pflag(s.head()) ? 1 : 0;
        ++f.asked;
    }
    return f;
}

Figures below(const std::string& preset, int term) {
    const Plant found = bench::firstPlanNode(forestOf(preset), term);
    if (!found) return Figures{};
    return Figures{numvalidplans(pkids(found)), numplants(true, 0, pkids(found))};
}

void registerAll() {
    const char* b = std::getenv("VELTRANE_BENCH_BUDGET");
    const double limit = b ? std::atof(b) : 20;
    auto add = [limit](const std::string& name, std::function<Figures()> measure) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [measure, limit](benchmark::State& st) {
                                         const Outcome o = inChild(limit, measure);
                                         for (auto _ : st) st.SetIterationTime(o.finished ? o.seconds : limit);
                                         if (!o.finished) {
                                             st.SkipWithError("over the budget");
                                             return;
                                         }
                                         st.counters["cpu_ms"] = o.cpuMs;
                                         st.counters["value"] = static_cast<double>(o.figures.value);
                                         if (o.figures.asked)
                                             st.counters["asked"] = static_cast<double>(o.figures.asked);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const std::string& c : kNoPlan) add("NoPlan/" + c, [c] { return noPlan(c); });
    for (const std::string& p : presets::names()) add("AllFlags/" + p, [p] { return allFlags(p); });
    for (const std::string& c : kTight) add("AllFlags/" + c, [c] { return allFlags(c); });
    for (const std::string& p : presets::names())
        for (int term : {4, 3})
            add("Below/" + p + "/term" + std::to_string(term), [p, term] { return below(p, term); });
}

const bool registered = (registerAll(), true);

}  // namespace
}  // namespace vt
