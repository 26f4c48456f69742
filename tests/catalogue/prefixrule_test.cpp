#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// A rule without a prefixed form is asked of each joined list: one view serves many rests, none
// of which stays behind for the next, and carried on to a longer start it judges that start.
TEST(PrefixRule, AnyRuleJudgesTheStartFollowedByEachRest) {
    std::vector<std::size_t> asked;
    const CreditRule atLeast12 = [&asked](const Courses& xs) {
        asked.push_back(xs.size());
        return creditOf(xs) >= 12;
    };
    const RuleAfterRef after = ruleAfter(atLeast12, Courses{plain("A"), plain("B", 3)});
    EXPECT_FALSE((*after)(Courses{}));
    EXPECT_TRUE((*after)(Courses{plain("C", 3)}));
    EXPECT_FALSE((*after)(Courses{plain("D", 2)}));
    EXPECT_TRUE((*after)(Courses{plain("C", 2), plain("D", 2)}));
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 3, 3, 4}));
    // The longer start, made after a rest was asked: that rest is not part of it.
    const RuleAfterRef longer = after->then(Courses{plain("E", 1)});
    EXPECT_FALSE((*longer)(Courses{}));
    EXPECT_TRUE((*longer)(Courses{plain("F", 2)}));
    EXPECT_FALSE((*after)(Courses{plain("F", 2)}));
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 3, 3, 4, 3, 4, 3}));
}

// A rule held as a PrefixedRule is asked through its own prefixed form.
TEST(PrefixRule, APrefixedRuleReadsItsStartOnce) {
    struct Counting : PrefixRule {
        mutable int starts = 0;
        bool judge(const Courses& xs) const override { return creditOf(xs) >= 12; }
        struct Sum : RuleAfter {
            explicit Sum(std::int64_t n) : before(n) {}
            std::int64_t before;
            bool operator()(const Courses& rest) const override { return before + creditOf(rest) >= 12; }
            RuleAfterRef then(const Courses& more) const override {
                return std::make_shared<const Sum>(before + creditOf(more));
            }
        };
        RuleAfterRef after(const Courses& start) const override {
            ++starts;
            return std::make_shared<const Sum>(creditOf(start));
        }
    };
    auto rule = std::make_shared<const Counting>();
    const CreditRule held = PrefixedRule{rule};
    EXPECT_TRUE(held(Courses{plain("A"), plain("B")}));
    const RuleAfterRef after = ruleAfter(held, Courses{plain("A")});
    EXPECT_EQ(rule->starts, 1);
    EXPECT_FALSE((*after)(Courses{plain("B", 5)}));
    EXPECT_TRUE((*after)(Courses{plain("B")}));
    EXPECT_TRUE((*after->then(Courses{plain("B", 5)}))(Courses{plain("C", 5)}));
    EXPECT_EQ(rule->starts, 1);
}

}  // namespace
}  // namespace vt
