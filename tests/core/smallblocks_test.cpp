#include "core/smallblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vt {
namespace {

// Allocation through the global functions, as the lazy cells do, without the optimiser dropping
// a new/delete pair.
void* grab(std::size_t n) { return ::operator new(n); }
void drop(void* p) { ::operator delete(p); }
// Given back with its size, as the containers and shared cells give most blocks back.
void dropSized(void* p, std::size_t n) { ::operator delete(p, n); }

TEST(SmallBlocks, AFreedBlockServesTheNextRequestOfItsClass) {
    if (!smallblocks::active()) GTEST_SKIP() << "not built into sanitizer builds";
    // Earlier work on this thread may have filled the cache: blocks are taken from it until it
    // has room for the ones freed here.
    std::vector<void*> taken;
    for (std::size_t n = 16; smallblocks::heldBytes() + 4096 > smallblocks::kHeldBytes;
         n = n % smallblocks::kLargest + 16)
        taken.push_back(grab(n));
    for (bool sized : {false, true})
        for (std::size_t n : {0u, 1u, 16u, 24u, 100u, 512u}) {
            void* p = grab(n);
            const std::size_t before = smallblocks::heldBytes();
            sized ? dropSized(p, n) : drop(p);
            EXPECT_GT(smallblocks::heldBytes(), before) << n << sized;
            void* q = grab(n);
            EXPECT_EQ(q, p) << n << sized;
            EXPECT_EQ(smallblocks::heldBytes(), before) << n << sized;
            drop(q);
        }
    // Blocks with room for more than the largest class go straight back to the C library.
    const std::size_t before = smallblocks::heldBytes();
    drop(grab(4 * smallblocks::kLargest));
    dropSized(grab(4 * smallblocks::kLargest), 4 * smallblocks::kLargest);
    dropSized(grab(smallblocks::kLargest + 1), smallblocks::kLargest + 1);
    EXPECT_EQ(smallblocks::heldBytes(), before);
    for (void* p : taken) drop(p);
}

// Blocks handed out again never overlap live ones: every live block keeps its own bytes through
// rounds of mixed sizes freed and taken in another order.
TEST(SmallBlocks, LiveBlocksKeepTheirBytes) {
    struct Block {
        unsigned char* p;
        std::size_t n;
        unsigned char fill;
    };
    std::vector<Block> live;
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 20000; ++round) {
        if (!live.empty() && next() % 3 == 0) {
            std::size_t i = next() % live.size();
            for (std::size_t k = 0; k < live[i].n; ++k) ASSERT_EQ(live[i].p[k], live[i].fill) << round;
            if (next() % 2) dropSized(live[i].p, live[i].n);
            else drop(live[i].p);
            live[i] = live.back();
            live.pop_back();
        } else {
            std::size_t n = 1 + next() % 700;
            auto fill = static_cast<unsigned char>(next());
            auto* p = static_cast<unsigned char*>(grab(n));
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        }
    }
    for (const Block& b : live) {
        for (std::size_t k = 0; k < b.n; ++k) ASSERT_EQ(b.p[k], b.fill);
        drop(b.p);
    }
}

TEST(SmallBlocks, TheCacheHoldsNoMoreThanItsLimit) {
    if (!smallblocks::active()) GTEST_SKIP() << "not built into sanitizer builds";
    std::vector<void*> blocks;
    const std::size_t n = 256;
    for (std::size_t held = 0; held < smallblocks::kHeldBytes + (std::size_t{4} << 20); held += n) blocks.push_back(grab(n));
    for (void* p : blocks) drop(p);
    EXPECT_LE(smallblocks::heldBytes(), smallblocks::kHeldBytes);
    EXPECT_GT(smallblocks::heldBytes(), smallblocks::kHeldBytes / 2);
}

// A block may be freed on another thread than the one that took it, and a thread that ends
// gives its cache back.
TEST(SmallBlocks, BlocksCrossThreads) {
    std::vector<std::unique_ptr<std::string>> made;
    for (int i = 0; i < 1000; ++i) made.push_back(std::make_unique<std::string>(40, static_cast<char>('a' + i % 26)));
    std::thread t([&] {
        made.clear();
        std::vector<std::unique_ptr<std::string>> own;
        for (int i = 0; i < 1000; ++i) own.push_back(std::make_unique<std::string>(40, 'z'));
        EXPECT_EQ(*own.back(), std::string(40, 'z'));
    });
    t.join();
    auto again = std::make_unique<std::string>(40, 'q');
    EXPECT_EQ(*again, std::string(40, 'q'));
}

}  // namespace
}  // namespace vt
