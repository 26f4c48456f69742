#include "reports/set_listing.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <sstream>

#include "catalogue/fixtures.h"
#include "reports/relations.h"

namespace vt {
namespace {

using namespace vt::testing;

std::string listing(const Courses& courses, const NamedSet& set) {
    std::ostringstream out;
    outset(out, courses, set);
    return out.str();
}

TEST(SetListing, MembersInListOrderAndOnlyThose) {
    const Courses list = {plain("ZED"), plain("ALPHA"), plain("MID"), plain("ZED")};
    EXPECT_EQ(listing(list, {"partB", members({"ZED", "ALPHA"})}),
              "Course/unit set named: \"partB\" contains courses/units named: \n"
              "ZED\nALPHA\nZED\n\n");
    EXPECT_EQ(listing(list, {"", members({})}), "Course/unit set named: \"\" contains courses/units named: \n\n");
    EXPECT_EQ(listing({}, {"partB", members({"ZED"})}),
              "Course/unit set named: \"partB\" contains courses/units named: \n\n");
    EXPECT_EQ(listing({}, {"a\"b\\c\td\xc3\xa9" "1", members({})}),
              "Course/unit set named: \"a\\\"b\\\\c\\td\\233\\&1\" contains courses/units named: \n\n");
}

TEST(SetListing, EarlierMembersAreWrittenBeforeALaterTestFails) {
    CourseSet failing = [](const Course& c) {
        if (nameof(c) == "BAD") throw Fatal("test failed on BAD");
        return true;
    };
    std::ostringstream out;
    EXPECT_THROW(outset(out, {plain("GOOD"), plain("BAD"), plain("LATER")}, {"S", failing}), Fatal);
    EXPECT_EQ(out.str(), "Course/unit set named: \"S\" contains courses/units named: \nGOOD\n");
}

std::string walk(const Symtree& t, const CoursePrinter& printer) {
    std::ostringstream out;
    dumpcourses(out, printer, t);
    return out.str();
}

TEST(CourseWalk, CoursesInNameOrderSetsLeaveNoTrace) {
    Symtree t = Nsym();
    t = inpst(SS{true, "M-SET", members({})}, t);  // the root: courses on both sides of it
    t = incst(plain("Z"), t);
    t = incst(plain("B"), t);
    t = inpst(SS{false, "A-HIDDEN", members({})}, t);
    t = incst(plain("N"), t);
    t = incst(plain("a"), t);
    auto key = [](const Course& c) { return nameof(c) + "\n"; };
    EXPECT_EQ(walk(t, key), "B\n----------------\nN\n----------------\nZ\n----------------\na\n----------------\n");
    EXPECT_EQ(walk(Nsym(), key), "");
    EXPECT_EQ(walk(inpst(SS{true, "ONLY", members({})}, Nsym()), key), "");
    // A printer text without a final newline is continued by the hyphens.
    EXPECT_EQ(walk(incst(plain("B"), incst(plain("A"), Nsym())), nameof),
              "A----------------\nB----------------\n");
}

TEST(CourseWalk, EveryVariantGoesToThePrinter) {
    Symtree t = Nsym();
    t = incst(block("BLK", 4, {}), t);
    t = incst(null(3), t);
    t = incst(unspecified(2), t);
    t = incst(plain("PLAIN"), t);
    EXPECT_EQ(walk(t, showrels),
              "\n----------------\n"  // the unspecified record's key is empty
              "block BLK\n----------------\n"
              "NULL3\n----------------\n"
              "Course Name: PLAIN\nIncs: []\nNexts: []\nNevers: []\n----------------\n");
}

// A table filled in descending name order is a chain as deep as it has entries. It is built here
// node by node (as incst would leave it) and taken apart from the root, so neither its building
// nor its release needs a call per level.
class Chain {
public:
    explicit Chain(std::size_t n) {
        nodes_.resize(n);
        Symtree next = Nsym();
        for (std::size_t i = n; i-- > 0;) {  // node i holds the key n-1-i; its left subtree the rest
            const std::size_t k = n - 1 - i;
            Entry e = k % 2 ? Entry{SS{k % 4 == 1, "K" + key(k), members({})}} : Entry{plain("K" + key(k))};
            nodes_[i] = std::make_shared<const STNode>(STNode{std::move(e), next, Nsym()});
            next = Symtree(nodes_[i]);
        }
        root_ = next;
    }
    ~Chain() {
        root_ = Nsym();
        for (auto& n : nodes_) n.reset();
    }
    const Symtree& table() const { return root_; }
    static std::string key(std::size_t i) {
        std::string s = std::to_string(i);
        return std::string(8 - s.size(), '0') + s;
    }

private:
    std::vector<std::shared_ptr<const STNode>> nodes_;
    Symtree root_ = Nsym();
};

// Runs f on a thread with a small stack, where a walk with a call per level would overflow.
void onSmallStack(const std::function<void()>& f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(CourseWalk, ATableAsDeepAsItIsLongIsWalkedToItsEnd) {
    const std::size_t n = 40000;
    Chain chain(n);
    std::size_t blocks = 0, sets = 0;
    std::string last;
    onSmallStack([&] {
        std::ostringstream out;
        dumpcourses(out, [&](const Course& c) { ++blocks; last = nameof(c); return std::string(); }, chain.table());
        sets = outsetnams(OptionSet{Options::PowerUser}, chain.table()).size();
    });
    EXPECT_EQ(blocks, n / 2);
    EXPECT_EQ(last, "K" + Chain::key(n - 2));
    EXPECT_EQ(sets, n / 2);
}

}  // namespace
}  // namespace vt
