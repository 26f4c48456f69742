/*
 * Gives any credit rule a view of a fixed start. ruleAfter uses the rule's own view when the
 * CreditRule holds a PrefixedRule, and otherwise wraps it in JoinedAfter, which asks the rule
 * about whole joined lists.
 */
#include "catalogue/prefixrule.h"

#include <utility>

namespace vt {

namespace {
// A rule without a prefixed form, asked of the start joined with each rest.
class JoinedAfter : public RuleAfter {
public:
    // n_ is declared before joined_, so the size is taken before start is moved away; keep that
    // order.
    JoinedAfter(CreditRule rule, Courses start) : rule_(std::move(rule)), n_(start.size()), joined_(std::move(start)) {}
    bool operator()(const Courses& rest) const override {
        // Cuts off the previous rest. This writes to shared state in a const call, so calls on one
        // view must not overlap.
        joined_.resize(n_);
        joined_.insert(joined_.end(), rest.begin(), rest.end());
        return rule_(joined_);
    }
    RuleAfterRef then(const Courses& more) const override {
        // Only the first n_ courses are copied, as joined_ may still end with the last rest asked.
        Courses start(joined_.begin(), joined_.begin() + static_cast<std::ptrdiff_t>(n_));
        start.insert(start.end(), more.begin(), more.end());
        return std::make_shared<const JoinedAfter>(rule_, std::move(start));
    }

private:
    CreditRule rule_;
    std::size_t n_;
    mutable Courses joined_;  // the start, then the last rest asked
};
}  // namespace

bool compares(SetComparison::Rel rel, std::int64_t credit, std::int64_t constant) {
    switch (rel) {
        case SetComparison::Rel::eq: return credit == constant;
        case SetComparison::Rel::le: return credit <= constant;
        case SetComparison::Rel::ge: return credit >= constant;
    }
    return false;
}

const std::vector<SetComparison>* ruleComparisons(const CreditRule& rule) {
    const PrefixedRule* p = rule.target<PrefixedRule>();
    return p && p->rule ? p->rule->comparisons() : nullptr;
}

RuleAfterRef ruleAfter(const CreditRule& rule, const Courses& start) {
    if (const PrefixedRule* p = rule.target<PrefixedRule>()) return p->rule->after(start);
    return std::make_shared<const JoinedAfter>(rule, start);
}

}  // namespace vt
