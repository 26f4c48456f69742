#include "catalogue/prefixrule.h"

namespace vt {

std::function<bool(const Courses& rest)> ruleAfter(const CreditRule& rule, const Courses& start) {
    if (const PrefixedRule* p = rule.target<PrefixedRule>()) return p->rule->after(start);
    auto joined = std::make_shared<Courses>(start);
    const std::size_t n = start.size();
    return [rule, joined, n](const Courses& rest) {
        joined->resize(n);
        joined->insert(joined->end(), rest.begin(), rest.end());
        return rule(*joined);
    };
}

}  // namespace vt
