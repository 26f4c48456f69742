#pragma once
// A credit rule that can also judge many lists that share a start, reading the start once.
//
// A count judges every plan that completes one partial plan: the same courses so far, followed by
// each last term in turn. A rule held in a CreditRule as a PrefixedRule offers that; any other
// rule is asked of each whole list.
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/course.h"

namespace vt {

class PrefixRule {
public:
    virtual ~PrefixRule() = default;
    // The rule over the whole list.
    virtual bool judge(const Courses& xs) const = 0;
    // A test of start followed by each rest, with start read once: after(start)(rest) answers
    // (and fails) as judge of the two lists joined.
    virtual std::function<bool(const Courses& rest)> after(const Courses& start) const = 0;
};

// The callable a CreditRule holds for such a rule (CreditRule::target<PrefixedRule>() finds it).
struct PrefixedRule {
    std::shared_ptr<const PrefixRule> rule;
    bool operator()(const Courses& xs) const { return rule->judge(xs); }
};

// A test of start followed by each rest for any rule: its prefixed form when it has one, else the
// rule over the joined list (made in one list kept by the test).
std::function<bool(const Courses& rest)> ruleAfter(const CreditRule& rule, const Courses& start);

}  // namespace vt
