// Outside input at the sizes a hostile but legitimate user can give: a script whose #nowhere list
// holds 200,000 names, one with 100,000 configurations, a chain of 2,000 configurations each
// extending the one before, and one that prescribes 13,000 terms. Each benchmark runs the step
// that such a script makes long: the check, the combination, the inheritance (each reading the
// script from a file, as the program does), the navigator's search for the first plan.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "configuration/check.h"
#include "configuration/combine.h"
#include "configuration/inherit.h"
#include "configuration/loader.h"
#include "programs/bcompsc/edition.h"
#include "programs/preset_run.h"

namespace vt {
namespace {

// A script written to a temporary file for the life of the object.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text) {
        char name[] = "/tmp/vt-bench-XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        name_ = name;
        std::ofstream(name_, std::ios::binary) << text;
    }
    ~ScriptFile() { std::remove(name_.c_str()); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

std::vector<SchemaDef> load(const ScriptFile& f, benchmark::State& state) {
    SchemaLoad r = inschema(f.name());
    if (!r.message.empty()) state.SkipWithError(r.message.c_str());
    return r.schemas;
}

// The reload loop's steps for a script: combination with the presets, then the check.
std::vector<SchemaDef> combined(const std::vector<SchemaDef>& users, benchmark::State& state) {
    auto r = scomb(superok, vekSchemata(), users, vekParams().exclusives, false);
    if (r.failed()) state.SkipWithError(r.message().c_str());
    return r.failed() ? std::vector<SchemaDef>{} : r.value();
}

// Loading, combining and checking the script, as every pass of the reload loop does.
void loadAndCheck(benchmark::State& state, const std::string& text) {
    const ScriptFile f(text);
    for (auto _ : state) {
        std::size_t problems = 0;
        for (const SchemaDef& s : combined(load(f, state), state))
            problems += checkschema(vekSymtab(), OptionSet{}, s).size();
        benchmark::DoNotOptimize(problems);
    }
}

void BM_NowhereList(benchmark::State& state) {
    std::string text = "#newschema a #nowhere";
    for (int i = 0; i < 200000; ++i) text += " N" + std::to_string(i);
    loadAndCheck(state, text + "\n");
}
BENCHMARK(BM_NowhereList)->Unit(benchmark::kMillisecond);

void BM_ManyConfigurations(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "#newschema c" + std::to_string(i) + "\n";
    loadAndCheck(state, text);
}
BENCHMARK(BM_ManyConfigurations)->Unit(benchmark::kMillisecond);

// `plain`: no lists of their own, so the chain's length alone counts.
void chainOf(benchmark::State& state, int n, bool plain) {
    std::string text = "#newschema s0 #courses ENGX1110\n";
    for (int i = 1; i < n; ++i) {
        text += "#schema s" + std::to_string(i) + " #extends s" + std::to_string(i - 1);
        if (!plain) text += " #priors P" + std::to_string(i) + " #nowhere Q" + std::to_string(i);
        text += "\n";
    }
    const ScriptFile f(text);
    for (auto _ : state) {
        auto r = schinhall(vekParams(), combined(load(f, state), state));
        if (r.failed()) state.SkipWithError(r.message().c_str());
        benchmark::DoNotOptimize(r);
    }
}

void BM_Chain(benchmark::State& state) { chainOf(state, 2000, false); }

BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

void BM_LongerChain(benchmark::State& state) { chainOf(state, 5000, false); }
BENCHMARK(BM_LongerChain)->Unit(benchmark::kMillisecond);

void BM_PlainChain(benchmark::State& state) { chainOf(state, 20000, true); }
BENCHMARK(BM_PlainChain)->Unit(benchmark::kMillisecond);

// A configuration that prescribes 13,000 terms, each with the pseudo-course given: the planning
// run prepared as the program prepares it, and the navigator's first step, the search for the
// first node that leads to a valid plan (there is none). NULL6 leaves room for a course in each
// term, NULL8 for none, so the partial plans run through every prescribed term.
void longPlan(benchmark::State& state, const std::string& entry) {
    std::string text = "#newschema deep #priors MathsB MathsC\n";
    for (int i = 0; i < 13000; ++i) text += "#courses " + entry + "\n";
    for (auto _ : state) {
        presets::Handed h = presets::run(presets::prepare("deep", When{"s1", 2024}, text));
        if (!h.presented) state.SkipWithError(h.output.c_str());
        benchmark::DoNotOptimize(presets::firstFlagged(h.forest));
    }
}

void BM_LongPlanRoomEachTerm(benchmark::State& state) { longPlan(state, "NULL6"); }
BENCHMARK(BM_LongPlanRoomEachTerm)->Unit(benchmark::kMillisecond);

void BM_LongPlanFullTerms(benchmark::State& state) { longPlan(state, "NULL8"); }
BENCHMARK(BM_LongPlanFullTerms)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vt
