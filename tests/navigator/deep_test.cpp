// Long walks within one level on a thread with a small stack: the call depth must not grow with
// the keys pressed, the plans passed over or the guards in force.
#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <functional>
#include <streambuf>
#include <string>

#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

// Runs f on a thread with a 256 KB stack; rethrows what it threw.
void onSmallStack(const std::function<void()>& f) {
    struct Job {
        const std::function<void()>* f;
        std::exception_ptr error;
    } job{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    auto run = [](void* p) -> void* {
        Job* j = static_cast<Job*>(p);
        try {
            (*j->f)();
        } catch (...) {
            j->error = std::current_exception();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&t, &attr, run, &job), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    if (job.error) std::rethrow_exception(job.error);
}

// Writes go nowhere; the walk's texts are checked elsewhere.
struct NullBuf : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// n final-term nodes, produced on demand; valid(i) decides each node's flag. The nodes share
// their courses and end node: only the walk is measured here.
Plants finals(int i, int n, std::function<bool(int)> valid) {
    static const Courses courses = coursesOf({"C"});
    static const Plant end = mkEndPlant(Lazy<bool>(true), 2, Lazy<SetTriples>(SetTriples{}));
    return Plants(Plants::Gen([i, n, valid]() -> Plants::Step {
        if (i == n) return Plants::Step::end();
        Plant p = mkPlant(Lazy<bool>(valid(i)), Lazy<std::string>(std::string()), courses, Plants::cons(end, Plants()));
        return Plants::Step::yield(p, finals(i + 1, n, valid));
    }));
}

struct DeepRun {
    NullBuf buf;
    std::ostream out{&buf};
    DpxResult result;
    void run(Plants forest, bool valonly, const std::string& keys, OptionSet opts = {}) {
        Keys in(keys);
        Harness h;
        Walk w{valonly, h.hp, h.symtab, opts, {}, h.terms(), "", &out, &in};
        Place top{h.terms(), {}};
        onSmallStack([&] { result = dpx(w, top, Pos{forest.head(), Plants(), forest.tail()}, Carry{}); });
    }
};

TEST(DeepWalk, AHundredThousandMovesRightAndRedisplays) {
    const int n = 50000;
    DeepRun d;
    d.run(finals(0, n, [](int) { return true; }), false, std::string(n - 1, '6') + std::string(n + 1, '5') + "q");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), static_cast<std::size_t>(n));
}

TEST(DeepWalk, RedisplaysInWindowsModeAtTheRowsEnd) {
    DeepRun d;
    d.run(finals(0, 2, [](int) { return true; }), false, "6" + std::string(5000, '6') + "q",
          OptionSet{Options::Windows});
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
}

TEST(DeepWalk, TenThousandPlansPassedOverInValidPlanMode) {
    const int n = 10002;
    DeepRun d;
    d.run(finals(0, n, [n](int i) { return i == 0 || i == n - 1; }), true, "6q");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), 2u);
}

TEST(DeepWalk, TenThousandTermNodesPassedOverInValidPlanMode) {
    const int n = 10000;
    std::function<Plants(int)> mids = [&](int i) -> Plants {
        return Plants(Plants::Gen([i, n, &mids]() -> Plants::Step {
            if (i == n) return Plants::Step::yield(mid({"E"}, row({fin({"F"})})), Plants());
            return Plants::Step::yield(mid({"C"}, row({fin({"D"})}), false), mids(i + 1));
        }));
    };
    DeepRun d;
    d.run(mids(0), true, "q");
    EXPECT_EQ(d.result.siblings.length(), 1u);
}

TEST(DeepWalk, SearchesAcrossAHundredThousandSiblings) {
    const int n = 100000;
    DeepRun d;
    d.run(finals(0, n, [](int) { return true; }), false, "/Z\n\\Z\nq");
    EXPECT_EQ(d.result.outcome, DPX::Dquit);
    EXPECT_EQ(d.result.siblings.length(), static_cast<std::size_t>(n));
    // Every match but the last has no valid plan below it: each dropped one sets up two guards.
    DeepRun v;
    v.run(finals(0, n, [n](int i) { return i == 0 || i == n - 1; }), true, "/C\nq");
    EXPECT_EQ(v.result.outcome, DPX::Dquit);
    EXPECT_EQ(v.result.siblings.length(), 2u);
}

}  // namespace
}  // namespace vt::navtest
