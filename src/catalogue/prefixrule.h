#pragma once
// A credit rule that can also judge many lists that share a start, reading the start once.
//
// A count judges every plan that completes one partial plan: the same courses so far, followed by
// each last term in turn; and the levels below a level share its courses so far, each followed by
// its own term. A rule held in a CreditRule as a PrefixedRule offers that; any other rule is asked
// of each whole list.
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/course.h"

namespace vt {

// The rule's view of one start: asked of each rest, and carried on to a longer start.
class RuleAfter {
public:
    virtual ~RuleAfter() = default;
    // The rule over the start followed by rest (and failing as it would).
    virtual bool operator()(const Courses& rest) const = 0;
    // The view of the start followed by more.
    virtual std::shared_ptr<const RuleAfter> then(const Courses& more) const = 0;
};
using RuleAfterRef = std::shared_ptr<const RuleAfter>;

class PrefixRule {
public:
    virtual ~PrefixRule() = default;
    // The rule over the whole list.
    virtual bool judge(const Courses& xs) const = 0;
    // The rule's view of start, read once.
    virtual RuleAfterRef after(const Courses& start) const = 0;
};

// The callable a CreditRule holds for such a rule (CreditRule::target<PrefixedRule>() finds it).
struct PrefixedRule {
    std::shared_ptr<const PrefixRule> rule;
    bool operator()(const Courses& xs) const { return rule->judge(xs); }
};

// The view of start for any rule: its prefixed form when it has one, else the rule over the
// joined list (made in one list kept by the view).
RuleAfterRef ruleAfter(const CreditRule& rule, const Courses& start);

}  // namespace vt
