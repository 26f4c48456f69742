// Forcing and releasing chains far deeper than a small stack would hold with a frame per link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/interrupt.h"
#include "core/lazy.h"
#include "core/seq.h"
#include "core/small_stack.h"

namespace vt {
namespace {

using testing::onSmallStack;

// Far deeper than 256 KB holds at a frame per link; shorter under the sanitizers, whose frames
// are larger and whose throws are slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDepth = 20000;
#else
constexpr int kDepth = 200000;
#endif

// Link i of the chain asks for link i + 1; the last one fails while *failing holds.
struct Chain {
    std::vector<Lazy<long>> links;
    bool failing = false;
    explicit Chain(int n) : links(n) {
        for (int i = n - 1; i >= 0; --i) {
            links[i] = Lazy<long>([this, i, n]() -> long {
                if (i + 1 == n) {
                    if (failing) throw Fatal("bottom failed");
                    return 0;
                }
                return links[i + 1].force() + 1;
            });
        }
    }
};

TEST(StackRoom, AChainOfLazyValuesIsForcedOnASmallStack) {
    Chain c(kDepth);
    onSmallStack([&] { EXPECT_EQ(c.links[0].force(), kDepth - 1); });
    EXPECT_TRUE(c.links[kDepth / 2].forced());
}

TEST(StackRoom, AFailureAtTheBottomReachesTheTopAndKeepsNothing) {
    Chain c(kDepth);
    c.failing = true;
    onSmallStack([&] {
        try {
            c.links[0].force();
            ADD_FAILURE() << "no failure";
        } catch (const Fatal& e) {
            EXPECT_EQ(std::string(e.what()), "bottom failed");
        }
    });
    EXPECT_FALSE(c.links[0].forced());
    EXPECT_FALSE(c.links[kDepth / 2].forced());
    // Asking again runs the computations again.
    c.failing = false;
    onSmallStack([&] { EXPECT_EQ(c.links[0].force(), kDepth - 1); });
}

TEST(StackRoom, AnInterruptDeepDownIsTheUserInterruptAtTheTop) {
    Chain c(kDepth);
    onSmallStack([&] {
        test_hooks::interruptAtPoll(kDepth / 2);
        EXPECT_THROW(c.links[0].force(), UserInterrupt);
        test_hooks::interruptAtPoll(0);
        clearInterrupt();
        EXPECT_EQ(c.links[0].force(), kDepth - 1);
    });
}

// A tree of sequences one level per element: each element holds the sequence below it.
struct Level {
    int depth = 0;
    std::shared_ptr<const Seq<Level>> below;
};

Seq<Level> levels(int d, int n) {
    return Seq<Level>(Seq<Level>::Gen([d, n]() -> Seq<Level>::Step {
        if (d == n) return Seq<Level>::Step::end();
        return Seq<Level>::Step::yield(Level{d, std::make_shared<const Seq<Level>>(levels(d + 1, n))},
                                       Seq<Level>());
    }));
}

TEST(StackRoom, ADeepTreeOfSequencesIsWalkedAndReleasedOnASmallStack) {
    onSmallStack([&] {
        int deepest = -1;
        {
            Seq<Level> top = levels(0, kDepth);
            for (Seq<Level> s = top; !s.isEmpty(); s = *s.head().below) deepest = s.head().depth;
        }
        EXPECT_EQ(deepest, kDepth - 1);
    });
}

}  // namespace
}  // namespace vt
