#include <gtest/gtest.h>

#include <memory>

#include "catalogue/prefixrule.h"
#include "fixtures.h"

namespace vt {
namespace {
using namespace vt::testing;

std::int64_t creditOf(const Courses& xs) {
    std::int64_t n = 0;
    for (const Course& c : xs) n += c->credit;
    return n;
}

// A rule without a prefixed form is asked of each joined list: one test serves many rests, none
// of which stays behind for the next.
TEST(PrefixRule, AnyRuleJudgesTheStartFollowedByEachRest) {
    const CreditRule atLeast12 = [](const Courses& xs) { return creditOf(xs) >= 12; };
    auto after = ruleAfter(atLeast12, Courses{plain("A"), plain("B", 3)});
    EXPECT_FALSE(after(Courses{}));
    EXPECT_TRUE(after(Courses{plain("C", 3)}));
    EXPECT_FALSE(after(Courses{plain("D", 2)}));
    EXPECT_TRUE(after(Courses{plain("C", 2), plain("D", 2)}));
}

// A rule held as a PrefixedRule is asked through its own prefixed form.
TEST(PrefixRule, APrefixedRuleReadsItsStartOnce) {
    struct Counting : PrefixRule {
        mutable int starts = 0;
        bool judge(const Courses& xs) const override { return creditOf(xs) >= 12; }
        std::function<bool(const Courses&)> after(const Courses& start) const override {
            ++starts;
            const std::int64_t before = creditOf(start);
            return [before](const Courses& rest) { return before + creditOf(rest) >= 12; };
        }
    };
    auto rule = std::make_shared<const Counting>();
    const CreditRule held = PrefixedRule{rule};
    EXPECT_TRUE(held(Courses{plain("A"), plain("B")}));
    auto after = ruleAfter(held, Courses{plain("A")});
    EXPECT_EQ(rule->starts, 1);
    EXPECT_FALSE(after(Courses{plain("B", 5)}));
    EXPECT_TRUE(after(Courses{plain("B")}));
    EXPECT_EQ(rule->starts, 1);
}

}  // namespace
}  // namespace vt
