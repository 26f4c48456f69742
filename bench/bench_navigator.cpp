// The navigator over a preset's plans in valid-plan mode: moving right with key 6 across the first
// 10,000 final-term nodes, as a user would press the keys (down to the first plan's last term,
// right along its row, and at a row's end up, right and down again). Reports the time per key and
// the growth of resident memory over the walk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "navigator/dplants.h"
#include "navigator/listing.h"
#include "planner/plant.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"

namespace vt {
namespace {

// What the planning run hands to the navigator.
struct Handover {
    bool valonly = true;
    HPRef hp;
    Symtree symtab;
    OptionSet opts;
    Courses priorcs;
    Seq<When> terms;
    Plants forest;
    std::string cfgtext;
    PrintFile pfile;
};

Handover handover(const std::string& preset) {
    auto h = std::make_shared<Handover>();
    Dplants keep = [h](bool v, HPRef hp, const Symtree& st, OptionSet o, const Courses& pc, Seq<When> t, Plants f,
                       const std::string& c, PrintFile pf) -> std::pair<DPX, PrintFile> {
        *h = Handover{v, std::move(hp), st, o, pc, std::move(t), std::move(f), c, pf};
        return {DPX::Dok, pf};
    };
    std::ostringstream out, err;
    ScriptedInput in("");
    RunConsole con{out, err, in, keep, dplanc, tabledSearch()};
    runPlanning(presets::prepare(preset, When{"s1", 2024}), con);
    return *h;
}

// Keeps only what was written since the last key, to decide the next key.
struct Screen : std::streambuf {
    std::string since;
    int overflow(int c) override {
        since.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        since.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

// Presses the keys: down to a final-term node, right along the row, up and right at a row's end.
class Walker : public Input {
public:
    Walker(Screen& screen, long finals) : screen_(screen), target_(finals) {}
    std::optional<std::string> readLine() override { return std::nullopt; }
    std::optional<int> readKey() override {
        const std::string& s = screen_.since;
        char key;
        if (s.find("Complete: ") != std::string::npos) {
            ++finals_;
            key = finals_ >= target_ ? 'k' : '6';
            climbing_ = false;
        } else if (s.find("that was the top") != std::string::npos) {
            key = 'k';  // the whole forest walked
        } else if (s.find("NO MORE") != std::string::npos) {
            key = '8';
            climbing_ = true;
        } else if (s.find("[more below]") != std::string::npos) {
            key = climbing_ ? '6' : '2';
            climbing_ = false;
        } else {
            key = 'k';  // nothing recognisable: stop
        }
        ++keys_;
        screen_.since.clear();
        return key;
    }
    long finals() const { return finals_; }
    long keys() const { return keys_; }

private:
    Screen& screen_;
    long target_;
    long finals_ = 0;
    long keys_ = 0;
    bool climbing_ = false;
};

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_MoveRightAcrossFinalNodes(benchmark::State& state) {
    const std::string preset = "mathsB";
    const long target = state.range(0);
    for (auto _ : state) {
        Handover h = handover(preset);
        // The first plan is part of the planning run's answer, not of the keys measured here.
        presets::FirstPlan first = presets::firstPlan(h.forest);
        if (!first.complete) {
            state.SkipWithError("the preset has no valid plan");
            return;
        }
        Screen screen;
        std::ostream out(&screen);
        Walker keys(screen, target);
        const double before = residentMB();
        auto t0 = std::chrono::steady_clock::now();
        dplants(out, keys, h.valonly, h.hp, h.symtab, h.opts, h.priorcs, h.terms, h.forest, h.cfgtext, h.pfile);
        auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        state.counters["final_nodes"] = static_cast<double>(keys.finals());
        state.counters["keys"] = static_cast<double>(keys.keys());
        state.counters["us_per_key"] = 1e6 * seconds / static_cast<double>(keys.keys());
        state.counters["rss_growth_MB"] = residentMB() - before;
    }
    state.SetLabel(preset + " valid-plan mode");
}
BENCHMARK(BM_MoveRightAcrossFinalNodes)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
