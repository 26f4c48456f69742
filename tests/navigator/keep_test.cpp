// What a long walk along a preset's top level keeps while it goes on. Every move right stays
// guarded until the level returns, so the walk keeps something per key; it must be a few nodes of
// the row it walks, never the trees below the nodes it passes, and a surge that finds nothing must
// not keep a copy of the row it walked.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "navigator/level.h"
#include "navigator/listing.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"

namespace vt {
namespace {

struct NullBuf : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Presses the keys, counting the nodes alive each time a key is asked for.
class Presser : public Input {
public:
    explicit Presser(std::string keys) : keys_(std::move(keys)) {}
    std::optional<std::string> readLine() override { return std::nullopt; }
    std::optional<int> readKey() override {
        if (pos_ >= keys_.size()) return std::nullopt;
        nodes.push_back(LiveNodes::count());
        return keys_[pos_++];
    }
    std::vector<std::int64_t> nodes;  // before each key

private:
    std::string keys_;
    std::size_t pos_ = 0;
};

struct TopWalk {
    std::vector<std::int64_t> nodes;  // alive before each key
    Plants forest;
    DpxResult result;
};

// The preset's planning run; its top level walked in valid-plan mode with the keys, from the
// first plan, as the navigator walks it.
TopWalk walkTop(const std::string& preset, const std::string& keys) {
    TopWalk t;
    NullBuf buf;
    std::ostream out(&buf);
    Presser in(keys);
    Dplants nav = [&](bool valonly, HPRef hp, const Symtree& symtab, OptionSet opts, const Courses& priorcs,
                      Seq<When> terms, Plants forest, const std::string& cfgtext, PrintFile pf) {
        Walk w{valonly, std::move(hp), symtab, opts, priorcs, terms, cfgtext, &out, &in};
        t.forest = forest;
        t.result = dpx(w, Place{terms, {}, forest}, Pos{forest.head(), Plants(), forest.tail()}, Carry{pf, std::nullopt});
        return std::pair{t.result.outcome, pf};
    };
    std::ostringstream runOut, runErr;
    ScriptedInput runIn("");
    RunConsole con{runOut, runErr, runIn, nav, dplanc, tabledSearch()};  // as the program validates
    runPlanning(presets::prepare(preset, When{"s1", 2024}), con);
    t.nodes = in.nodes;
    return t;
}

// The cell that ends a row.
Plants endOf(Plants row) {
    while (!row.isEmpty()) row = row.tail();
    return row;
}

TEST(LongWalkKeeps, AFewNodesPerMoveRightAndNothingOfTheTreesBelowThem) {
    // Each move right produces the next sibling (a node and its validated twin) and any invalid
    // ones passed over on the way; the trees below a passed node would add several more per key.
    const int n = 300;
    TopWalk t = walkTop("mathsB", std::string(n, '6') + "k");
    ASSERT_EQ(t.result.outcome, DPX::Dkill);
    ASSERT_EQ(t.nodes.size(), static_cast<std::size_t>(n + 1));
    EXPECT_LE(t.nodes[n] - t.nodes[0], 3 * n);
    // No node the walk passed has grown its kids.
    int grown = 0;
    Plants row = t.result.siblings;
    for (int i = 0; i < n && !row.isEmpty(); ++i, row = row.tail())
        if (i > 0 && pkids(row.head()).forced()) ++grown;
    EXPECT_EQ(grown, 0);
}

TEST(LongWalkKeeps, SurgesThatFindNothingKeepTheRowsOwnCells) {
    // On mathsB the second surge right reaches the row's smallest load; every later one walks the
    // whole row to its end, finds nothing smaller and shows the same node again.
    const int n = 40;
    TopWalk t = walkTop("mathsB", std::string(n, '9') + "k");
    ASSERT_EQ(t.result.outcome, DPX::Dkill);
    ASSERT_GT(t.forest.length(), static_cast<std::size_t>(1000));
    // Once the row is produced a surge makes no node but, at most, the one it shows...
    EXPECT_LE(t.nodes[n] - t.nodes[5], n - 5);
    // ...and the row it shows runs on in the row's own cells, not in a copy of them.
    EXPECT_TRUE(endOf(t.result.siblings).sameCells(endOf(t.forest)));
}

TEST(LongWalkKeeps, APassedNodeIsItsValidatedRecordAloneNotTheGeneratedOneBelowIt) {
    // Surges right across the second term's row produce every node of it; each stays as the node
    // validation made, which keeps nothing of the node generation made and it wraps. (The top
    // level's generated nodes are the run's own and stay with it.)
    TopWalk t = walkTop("mathsB", "29999k");
    ASSERT_EQ(t.result.outcome, DPX::Dkill);
    const auto row = static_cast<std::int64_t>(pkids(t.result.siblings.head()).length());
    ASSERT_GT(row, 1000);
    EXPECT_LE(t.nodes.back() - t.nodes[1], row + row / 10);
}

TEST(LongWalkKeeps, ARowHandedBackUpAsItWasIsLetGoWithItsLevel) {
    // Down, along the row (moves right, surges both ways, ending on either side), up: nothing was
    // left out or replaced, so the node above stays the node it was, without the row below it
    // grown past its first node, and nothing the walk below passed stays alive once it is back up.
    for (const char* keys : {"266697798", "26669778", "2999778", "29797978"}) {
        SCOPED_TRACE(keys);
        TopWalk t = walkTop("mathsB", std::string(keys) + "k");
        ASSERT_EQ(t.result.outcome, DPX::Dkill);
        ASSERT_FALSE(t.result.siblings.isEmpty());
        EXPECT_EQ(t.result.siblings.head().get(), t.forest.head().get());
        EXPECT_TRUE(pkids(t.result.siblings.head()).sameCells(pkids(t.forest.head())));
        // (Its message may look at its first kid; no more of its kids is grown.)
        const Plants& kids = pkids(t.forest.head());
        EXPECT_TRUE(!kids.forced() || kids.isEmpty() || !kids.tail().forced());
        EXPECT_LE(t.nodes.back() - t.nodes[0], 2);
    }
}

TEST(LongWalkKeeps, ARowMadeAfreshIsTheNodesOwnKids) {
    // The row below a node is made again for each descent: node for node it is the node's kids,
    // with the same courses, flags and messages, and it shares no cell with them.
    TopWalk t = walkTop("mathsB", "k");
    const Plant& node = t.forest.head();
    Plants fresh = kidsAfresh(node);
    Plants kept = pkids(node);
    EXPECT_FALSE(fresh.sameCells(kept));
    int n = 0;
    for (; n < 300 && !fresh.isEmpty() && !kept.isEmpty(); ++n, fresh = fresh.tail(), kept = kept.tail()) {
        const Plant& a = fresh.head();
        const Plant& b = kept.head();
        ASSERT_EQ(a.kind(), b.kind());
        if (!isPlant(a)) continue;
        EXPECT_EQ(showCourseList(pcourses(a)), showCourseList(pcourses(b)));
        EXPECT_EQ(pflag(a), pflag(b));
        EXPECT_EQ(pmsg(a), pmsg(b));
    }
    EXPECT_GT(n, 100);
    EXPECT_EQ(fresh.isEmpty(), kept.isEmpty());
}

}  // namespace
}  // namespace vt
