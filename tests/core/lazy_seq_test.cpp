/*
 * Checks that lazy values and lazy sequences compute each kept result once, share it between
 * copies, and stay usable after a failure or an interrupt. Counters inside the computations show
 * how often they ran, and hooks make a chosen poll throw UserInterrupt. The sequence tests mostly
 * read from one counting generator, whose cells are produced on demand. Runs of a million or more
 * elements make any call depth that grows with the length show up as a crash.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/failure.h"
#include "core/interrupt.h"
#include "core/lazy.h"
#include "core/seq.h"

namespace vt {
namespace {

// Interrupt state outlives a single test, so the destructor removes both the scheduled poll and
// any pending interrupt, even when an assertion leaves the test early.
struct InterruptGuard {
    ~InterruptGuard() {
        test_hooks::interruptAtPoll(0);
        clearInterrupt();
    }
};

TEST(Lazy, ComputesOnceAndKeepsTheValue) {
    int runs = 0;
    // A second run would return 20, so reading 10 through both handles shows that the copy shares
    // the computed value.
    Lazy<int> l([&] { return ++runs * 10; });
    Lazy<int> copy = l;
    EXPECT_FALSE(l.forced());
    EXPECT_EQ(l.force(), 10);
    EXPECT_EQ(copy.force(), 10);
    EXPECT_EQ(runs, 1);
}

TEST(Lazy, InterruptedForceLeavesTheValueUnforcedAndAResumedForceAgrees) {
    InterruptGuard g;
    int runs = 0;
    Lazy<int> inner([&] { ++runs; return 41; });
    Lazy<int> outer([&] { return inner.force() + 1; });
    // The first poll belongs to outer.force(), so outer is already running when the exception
    // passes through it.
    test_hooks::interruptAtPoll(2);  // the poll at the start of inner.force()
    EXPECT_THROW(outer.force(), UserInterrupt);
    EXPECT_FALSE(outer.forced());
    EXPECT_FALSE(inner.forced());
    // The resumed force starts outer afresh. The interrupt came before inner's computation began,
    // so runs is still 0 here and ends at 1.
    EXPECT_EQ(outer.force(), 42);
    EXPECT_EQ(outer.force(), 42);
    EXPECT_EQ(runs, 1);
}

TEST(Lazy, PeekComputesWithoutKeepingUntilForcedThenReadsTheKeptValue) {
    int runs = 0;
    Lazy<int> l([&] { return ++runs * 10; });
    // Two peeks run the computation twice, giving 10 and 20. The force is the third run and keeps
    // 30, which the last peek reads without a fourth.
    EXPECT_EQ(l.peek(), 10);
    EXPECT_EQ(l.peek(), 20);
    EXPECT_FALSE(l.forced());
    EXPECT_EQ(l.force(), 30);
    EXPECT_EQ(l.peek(), 30);
    EXPECT_EQ(runs, 3);
    // A peek depending on itself fails as a force would, and leaves the cell usable.
    std::function<int()> f;
    // The lambda holds f by reference, so assigning f later changes what the cell computes: first
    // a peek at itself, then a plain 5.
    Lazy<int> self([&] { return f(); });
    f = [&] { return self.peek(); };
    EXPECT_THROW(self.peek(), Fatal);
    f = [] { return 5; };
    EXPECT_EQ(self.force(), 5);
}

TEST(Lazy, FailureIsNotCached) {
    int runs = 0;
    // The first run throws and the second returns 7, so a remembered failure would make the second
    // force throw as well.
    Lazy<int> l([&]() -> int {
        if (++runs == 1) throw Fatal("first time");
        return 7;
    });
    EXPECT_THROW(l.force(), Fatal);
    EXPECT_EQ(l.force(), 7);
}

TEST(Lazy, SelfDependenceIsAFatalFailureNotAHang) {
    std::function<int()> f;
    Lazy<int> l([&] { return f(); });
    f = [&] { return l.force(); };
    EXPECT_THROW(l.force(), Fatal);
}

TEST(Lazy, HoldKeepsInterruptPendingUntilTheNextPollAfterIt) {
    InterruptGuard g;
    {
        InterruptHold hold;
        // Raised while the hold is alive, the interrupt survives the poll inside the block. The
        // first poll outside throws and uses it up, so the one after that is quiet.
        raiseInterrupt();
        EXPECT_NO_THROW(pollInterrupt());
    }
    EXPECT_THROW(pollInterrupt(), UserInterrupt);
    EXPECT_NO_THROW(pollInterrupt());
}

// Yields from up to to - 1. The recursive call only builds an unforced tail, so it does not
// descend. The end cell is not counted, and the counter must outlive the sequence because cells
// write through the pointer.
Seq<long> countingFrom(long from, long to, int* produced) {
    return Seq<long>(Seq<long>::Gen([=]() {
        if (from >= to) return Seq<long>::Step::end();
        ++*produced;
        return Seq<long>::Step::yield(from, countingFrom(from + 1, to, produced));
    }));
}

TEST(Seq, AProducedCellIsNeverComputedAgain) {
    int produced = 0;
    Seq<long> s = countingFrom(0, 5, &produced);
    Seq<long> other = s;
    EXPECT_EQ(s.takeVector(3), (std::vector<long>{0, 1, 2}));
    // Taking three elements must not force a fourth cell. The other handle then reuses these three
    // and produces only the remaining two.
    EXPECT_EQ(produced, 3);
    EXPECT_EQ(other.toVector(), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.toVector().size(), 5u);
    EXPECT_EQ(produced, 5);
}

TEST(Seq, FilterOverAMillionRejectionsDoesNotGrowTheStack) {
    int produced = 0;
    Seq<long> s = filter(countingFrom(0, 1000001, &produced), [](long x) { return x == 1000000; });
    EXPECT_EQ(s.toVector(), std::vector<long>{1000000});
}

TEST(Seq, ConcatOfManyEmptySequencesIsALoop) {
    Seq<int> s = Seq<int>::cons(1, Seq<int>());
    // A million concatenations, each with an empty left part, must be readable without one nested
    // call for each.
    for (int i = 0; i < 1000000; ++i) s = concat(Seq<int>(), s);
    EXPECT_EQ(s.toVector(), std::vector<int>{1});
    std::vector<Seq<int>> parts(1000000);
    parts.push_back(Seq<int>::cons(2, Seq<int>()));
    EXPECT_EQ(concatAll(Seq<Seq<int>>::fromVector(parts)).toVector(), std::vector<int>{2});
}

TEST(Seq, LongProducedSequenceIsReleasedWithoutRecursion) {
    int produced = 0;
    {
        Seq<long> s = countingFrom(0, 2000000, &produced);
        // Forces all cells while s still holds the first, so the whole chain of two million is
        // released when the block ends. Getting past that point is the check.
        EXPECT_EQ(s.length(), 2000000u);
    }
    SUCCEED();
}

TEST(Seq, CombinatorsAreLazy) {
    int produced = 0;
    Seq<long> endless = iterate<long>(0, [&](long x) { ++produced; return x + 1; });
    auto squares = map(endless, [](long x) { return x * x; });
    EXPECT_EQ(take(squares, 4).toVector(), (std::vector<long>{0, 1, 4, 9}));
    // The seed 0 costs no step, so the four elements 0 to 3 take three. A fourth step would mean
    // that take looked past its last element.
    EXPECT_EQ(produced, 3);
}

// filterMap keeps what filter then map keep, produces no more of its source than they do, and a
// long rejected run is a loop that an interrupt can stop and resume.
TEST(Seq, FilterMapIsFilterThenMap) {
    int produced = 0, producedBoth = 0;
    auto halfOfEven = [](long x) -> std::optional<long> {
        if (x % 2) return std::nullopt;
        return x / 2;
    };
    Seq<long> fused = filterMap(countingFrom(0, 1000001, &produced), halfOfEven);
    Seq<long> staged = map(filter(countingFrom(0, 1000001, &producedBoth), [](long x) { return x % 2 == 0; }),
                           [](long x) { return x / 2; });
    // The results 0, 1, 2 come from 0, 2 and 4, so both versions need only the source elements 0
    // to 4.
    EXPECT_EQ(fused.takeVector(3), staged.takeVector(3));
    EXPECT_EQ(produced, producedBoth);

    InterruptGuard g;
    produced = 0;
    Seq<long> late = filterMap(countingFrom(0, 1000001, &produced), [](long x) -> std::optional<long> {
        if (x != 1000000) return std::nullopt;
        return x;
    });
    // Lands partway through the million rejections, before the single accepted element is reached.
    test_hooks::interruptAtPoll(500000);
    EXPECT_THROW(late.node(), UserInterrupt);
    EXPECT_FALSE(late.forced());
    EXPECT_EQ(late.toVector(), std::vector<long>{1000000});
    // The source has 1000001 elements, so this total means that those produced before the
    // interrupt were not produced again.
    EXPECT_EQ(produced, 1000001);
}

TEST(Seq, InterruptedGeneratorResumesAtTheSameCell) {
    InterruptGuard g;
    int produced = 0;
    Seq<long> s = filter(countingFrom(0, 100, &produced), [](long x) { return x >= 50; });
    test_hooks::interruptAtPoll(20);
    EXPECT_THROW(s.node(), UserInterrupt);
    EXPECT_FALSE(s.forced());
    EXPECT_EQ(s.head(), 50);
    // Elements 0 to 50 are produced once each, across both attempts, and nothing beyond the first
    // accepted one.
    EXPECT_EQ(produced, 51);
}

}  // namespace
}  // namespace vt
