// The navigator over the presets' plans in valid-plan mode, keys pressed as a user would press them.
//
// BM_MoveRightAcrossFinalNodes: moving right with key 6 across the first 10,000 final-term nodes
// (down to the first plan's last term, right along its row, and at a row's end up, right and down
// again). Reports the time per key and the growth of resident memory over the walk.
//
// BM_WalkTopLevel: from the first plan, one key again and again along the top level (key 6: move
// right, key 9: surge right), up to a number of keys or to the end of the row. Each walk runs in a
// process of its own, forked before any planning, so its resident memory is the program's own as
// it walks: at the first plan, at the end, per key, and the slowest key.
//
// BM_MixedWalk: keys drawn at random (a fixed seed) from 6 9 2 8 7, the way people walk: down into
// a term, surge to the next smaller load, back up, down elsewhere. Its peak resident memory is
// what the walk keeps of every node it passed.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// Presses the keys of a key source from the first plan, up to `limit` keys or (rowEnd) until the
// screen says the row has ended; then k. Keeps the time each key took (from the key to the next
// question).
class Repeater : public Input {
public:
    Repeater(Screen& screen, std::function<char()> keys, long limit, bool rowEnd)
        : screen_(screen), keys_(std::move(keys)), limit_(limit), rowEnd_(rowEnd) {}
    std::optional<std::string> readLine() override { return std::nullopt; }
    std::optional<int> readKey() override {
        const auto now = std::chrono::steady_clock::now();
        const std::string s = std::move(screen_.since);
        screen_.since.clear();
        if (pressed_ > 0) times_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        else startMB_ = residentMB();  // the first plan is shown
        // (A surge that finds nothing shows the same node again: the user presses on.)
        const bool ended = rowEnd_ && s.find("NO MORE") != std::string::npos;
        if (ended || pressed_ >= limit_ || s.find("Next? ") == std::string::npos) {
            endMB_ = residentMB();
            return 'k';
        }
        ++pressed_;
        last_ = std::chrono::steady_clock::now();
        return keys_();
    }
    long pressed() const { return pressed_; }
    double startMB() const { return startMB_; }
    double endMB() const { return endMB_; }
    std::vector<double> times() const { return times_; }

private:
    Screen& screen_;
    std::function<char()> keys_;
    long limit_;
    bool rowEnd_;
    long pressed_ = 0;
    double startMB_ = 0, endMB_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::vector<double> times_;
};

// What one walk reports to the process that started it.
struct WalkFigures {
    double keys = 0, startMB = 0, endMB = 0, peakMB = 0, slowestMs = 0, medianMs = 0, seconds = 0;
};

double peakResidentMB() {
    double mb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) mb = static_cast<double>(kb) / 1024.0;
        std::fclose(f);
    }
    return mb;
}

WalkFigures walkInThisProcess(const std::string& preset, const std::function<char()>& key, long limit, bool rowEnd) {
    Handover h = handover(preset);
    // As the program runs by default: windows mode, each key clearing the screen.
    h.opts = h.opts.with(Options::Windows);
    Screen screen;
    std::ostream out(&screen);
    Repeater keys(screen, key, limit, rowEnd);
    auto t0 = std::chrono::steady_clock::now();
    dplants(out, keys, h.valonly, h.hp, h.symtab, h.opts, h.priorcs, h.terms, h.forest, h.cfgtext, h.pfile);
    WalkFigures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> t = keys.times();
    f.keys = static_cast<double>(keys.pressed());
    f.startMB = keys.startMB();
    f.endMB = keys.endMB();
    f.peakMB = peakResidentMB();
    if (!t.empty()) {
        f.slowestMs = *std::max_element(t.begin(), t.end());
        std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
        f.medianMs = t[t.size() / 2];
    }
    return f;
}

// The walk in a child process, so that what other walks left in this one does not count.
bool walkInChild(const std::string& preset, const std::function<char()>& key, long limit, bool rowEnd,
                 WalkFigures& f) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        WalkFigures mine = walkInThisProcess(preset, key, limit, rowEnd);
        const bool sent = ::write(fds[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    const bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* const kWalkPresets[] = {"mathsB", "mathsBC"};

void report(benchmark::State& state, const WalkFigures& f) {
    state.SetIterationTime(f.seconds);
    state.counters["keys"] = f.keys;
    state.counters["rss_first_plan_MB"] = f.startMB;
    state.counters["rss_end_MB"] = f.endMB;
    state.counters["rss_peak_MB"] = f.peakMB;
    state.counters["KB_per_key"] = f.keys > 0 ? 1024.0 * (f.endMB - f.startMB) / f.keys : 0;
    state.counters["slowest_key_ms"] = f.slowestMs;
    state.counters["median_key_ms"] = f.medianMs;
}

// range(0): the preset (index into kWalkPresets); range(1): the key; range(2): the most keys.
void BM_WalkTopLevel(benchmark::State& state) {
    const std::string preset = kWalkPresets[state.range(0)];
    const char key = static_cast<char>(state.range(1));
    const long limit = state.range(2);
    for (auto _ : state) {
        WalkFigures f;
        if (!walkInChild(preset, [key] { return key; }, limit, true, f)) {
            state.SkipWithError("the walk failed");
            return;
        }
        report(state, f);
    }
    state.SetLabel(preset + (key == '9' ? " surge right (9)" : " move right (6)"));
}
// The first 300 and 3,000 moves right on mathsB, the whole top level of mathsBC, 1,500 surges right
// on mathsB.
BENCHMARK(BM_WalkTopLevel)
    ->Args({0, '6', 300})
    ->Args({0, '6', 3000})
    ->Args({1, '6', 100000})
    ->Args({0, '9', 1500})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// range(0): the preset (index into kWalkPresets); range(1): the keys; range(2): the seed. The keys
// are drawn from 6 9 2 8 7 (move right, surge right, down, up, surge left), each with the same
// chance, and never end the walk early: a row's end, the top or a surge without a target shows a
// node again and the next key comes.
void BM_MixedWalk(benchmark::State& state) {
    const std::string preset = kWalkPresets[state.range(0)];
    const long limit = state.range(1);
    const auto seed = static_cast<std::uint32_t>(state.range(2));
    for (auto _ : state) {
        std::mt19937 rng(seed);
        auto key = [&rng] {
            static constexpr char kKeys[] = {'6', '9', '2', '8', '7'};
            return kKeys[rng() % 5];
        };
        WalkFigures f;
        if (!walkInChild(preset, key, limit, false, f)) {
            state.SkipWithError("the walk failed");
            return;
        }
        report(state, f);
    }
    state.SetLabel(preset + " mixed keys 6 9 2 8 7, seed " + std::to_string(seed));
}
BENCHMARK(BM_MixedWalk)
    ->Args({1, 3000, 2})
    ->Args({0, 3000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
