// The state tables' keys: equal states give equal keys, and a difference in the primary call
// behind a level keeps two states apart, whichever keys were written before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "planner/run_fixture.h"
#include "search/statetables.h"

namespace vt::runtest {
namespace {

struct Keys {
    Catalogue cat;
    HPRef hp = std::make_shared<const HP>(cat.hp);
    StateTables tables;

    G12StateRef finalCall() const {
        auto s = std::make_shared<G12State>();
        s->hp = hp;
        s->secoverse = CoursePool(Courses{cat.A, cat.B, cat.C});
        s->prior12 = {cat.D};
        s->creditSoFar = 2;
        s->xsofars = {0, 2};
        s->ruleSofars = {0, 2};
        s->sem = When{"s1", 2025};
        return s;
    }
    G1StateRef primaryCall(const std::function<void(G1State&)>& change) const {
        auto p = std::make_shared<G1State>();
        p->hp = hp;
        p->prioverse = {cat.A, cat.B};
        p->prior1 = CoursePath(Courses{cat.D});
        p->creditSoFar = 2;
        p->xsofars = {0, 2};
        p->ruleSofars = {0, 2};
        p->sem = When{"s1", 2025};
        p->semsLeft = 3;
        change(*p);
        return p;
    }
    std::string keyOf(const G12StateRef& s, const G1StateRef& p) {
        NextLevel next{Lazy<G12StateRef>(s), PPlants(), Lazy<G1StateRef>(p)};
        std::string key;
        EXPECT_TRUE(tables.keyOf(next, 0, key));
        return key;
    }
};

TEST(StateKeys, APrimaryCallThatDiffersKeepsTheStatesApart) {
    struct Case {
        std::string name;
        std::function<void(G1State&)> change;
    };
    const std::vector<Case> cases = {
        {"terms left", [](G1State& p) { p.semsLeft = 2; }},
        {"credit so far", [](G1State& p) { p.creditSoFar = 4; }},
        {"pool", [](G1State& p) { p.prioverse.pop_back(); }},
        {"allowance", [](G1State& p) { p.secAllowance = 2; }},
        {"committed credit", [](G1State& p) { p.commitCredit = 2; }},
    };
    Keys k;
    const G12StateRef s = k.finalCall();
    const G1StateRef same = k.primaryCall([](G1State&) {});
    const std::string base = k.keyOf(s, same);
    // An equal primary call made anew gives the same key.
    EXPECT_EQ(k.keyOf(s, k.primaryCall([](G1State&) {})), base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const G1StateRef other = k.primaryCall(c.change);
        const std::string changed = k.keyOf(s, other);
        EXPECT_NE(changed, base);
        // Asked again in either order, each call keeps its own key.
        EXPECT_EQ(k.keyOf(s, same), base);
        EXPECT_EQ(k.keyOf(s, other), changed);
    }
}

// Siblings' courses so far share their start: however the keys are asked in turn, equal courses
// give equal keys, other courses other keys, and a record repeated anywhere no key at all.
TEST(StateKeys, TheCoursesSoFarWhateverWasWrittenBefore) {
    Keys k;
    const G1StateRef p = k.primaryCall([](G1State&) {});
    const G12StateRef base = k.finalCall();  // one pool for all
    auto keyWith = [&](Courses sofar, Courses last, bool& keyed) {
        auto s = std::make_shared<G12State>(*base);
        s->prior12 = std::move(sofar);
        s->lastCourses = std::move(last);
        NextLevel next{Lazy<G12StateRef>(G12StateRef(s)), PPlants(), Lazy<G1StateRef>(p)};
        std::string key;
        keyed = k.tables.keyOf(next, 0, key);
        return key;
    };
    const Catalogue& c = k.cat;
    bool keyed = false;
    const std::string da = keyWith({c.D, c.A}, {c.A}, keyed);
    ASSERT_TRUE(keyed);
    const std::string db = keyWith({c.D, c.B}, {c.B}, keyed);
    ASSERT_TRUE(keyed);
    EXPECT_NE(db, da);
    // Another start of the same length.
    const std::string ba = keyWith({c.B, c.A}, {c.A}, keyed);
    EXPECT_NE(ba, da);
    EXPECT_NE(ba, db);
    EXPECT_EQ(keyWith({c.A, c.B}, {}, keyed), ba);
    EXPECT_EQ(keyWith({c.D, c.A}, {c.A}, keyed), da);
    // The same courses in another order, split elsewhere: the same multiset.
    EXPECT_EQ(keyWith({c.A, c.D}, {}, keyed), da);
    EXPECT_TRUE(keyed);
    keyWith({c.A, c.A}, {c.A}, keyed);
    EXPECT_FALSE(keyed);
    keyWith({c.D, c.D, c.A}, {c.A}, keyed);
    EXPECT_FALSE(keyed);
    EXPECT_EQ(keyWith({c.D, c.A}, {c.A}, keyed), da);
    EXPECT_TRUE(keyed);
    EXPECT_NE(keyWith({c.D, c.A, c.B}, {c.B}, keyed), da);
}

}  // namespace
}  // namespace vt::runtest
