#pragma once
// A credit rule that can also judge many lists that share a start, reading the start once.
//
// A count judges every plan that completes one partial plan: the same courses so far, followed by
// each last term in turn; and the levels below a level share its courses so far, each followed by
// its own term. A rule held in a CreditRule as a PrefixedRule offers that; any other rule is asked
// of each whole list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// One comparison of a set's credit in a list (the credit of the entries the set's test admits)
// with a constant.
struct SetComparison {
    enum class Rel { eq, le, ge };
    std::string setName;
    CourseSet set;
    Rel rel = Rel::eq;
    std::int64_t constant = 0;
};
bool compares(SetComparison::Rel rel, std::int64_t credit, std::int64_t constant);

class PrefixRule {
public:
    virtual ~PrefixRule() = default;
    // The rule over the whole list.
    virtual bool judge(const Courses& xs) const = 0;
    // The rule's view of start, read once.
    virtual RuleAfterRef after(const Courses& start) const = 0;
    // The comparisons whose conjunction the rule is, in the order it reads them, when it is one
    // (else none): a search may then reason about a list's set credits instead of judging it.
    virtual const std::vector<SetComparison>* comparisons() const { return nullptr; }
};

// The callable a CreditRule holds for such a rule (CreditRule::target<PrefixedRule>() finds it).
struct PrefixedRule {
    std::shared_ptr<const PrefixRule> rule;
    bool operator()(const Courses& xs) const { return rule->judge(xs); }
};

// The comparisons of a rule held as a PrefixedRule that states them, else nullptr.
const std::vector<SetComparison>* ruleComparisons(const CreditRule& rule);

// The view of start for any rule: its prefixed form when it has one, else the rule over the
// joined list (made in one list kept by the view).
RuleAfterRef ruleAfter(const CreditRule& rule, const Courses& start);

}  // namespace vt
