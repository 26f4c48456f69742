// The named sets of the built-in degree program and the credit rules over them.
//
// A listed set answers membership in its fixed order: a block declared for the set itself, then
// its listed records (by key), then the sets it includes. The tests have no effects, so the
// listed-record step is answered from one table of set bits per record instead of a walk along
// the list; the bits are built from the set table below, which stays the definition of each set.
// Only a block can pass a block step, so for any other entry a set that includes others is
// answered by one look-up of the bits of all the sets it reaches.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/prefixrule.h"
#include "catalogue/text.h"
#include "catalogue/unicode_ranges.h"
#include "core/checked.h"
#include "core/failure.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "programs/bcompsc/edition.h"
#include "programs/bcompsc/record_bits.h"

namespace vt {
namespace {

enum SetBit : std::uint32_t {
    kNone = 0,
    kPartA = 1u << 0,
    kAy1 = 1u << 1,
    kPartB = 1u << 2,
    kBEssence = 1u << 3,
    kPartC = 1u << 4,
    kPartD = 1u << 5,
    kFreeElective = 1u << 6,
};
constexpr std::uint32_t kAllListed = kPartA | kAy1 | kPartB | kBEssence | kPartC | kPartD | kFreeElective;

// Every named set: its binding, its name in the symbol table (which is also the name of the
// blocks declared for it), whether every user sees it, and the records it lists itself, in the
// order its test names them (none for the sets defined by a rule on the key). "partA" names
// vekCourse(35) first, then the members of "A y1 Calculus & Algebra", then the other ten
// compulsory courses; "partB" names the members of "B essence" first.
struct SetFacts {
    int binding;
    const char* name;
    bool pub;
    SetBit bit;
    std::vector<int> records;
};
const std::vector<SetFacts>& setFacts() {
    static const std::vector<SetFacts>* table = new std::vector<SetFacts>{
        {4, "AllCourses", false, kNone, {}},
        {5, "partA", true, kPartA, {35, 88, 74, 21, 102, 36, 37, 38, 25, 29, 54}},
        {6, "A y1 Calculus & Algebra", false, kAy1, {84, 85}},
        {7, "level 1", false, kNone, {}},
        {8, "level 3+", false, kNone, {}},
        {9, "partB", true, kPartB, {18, 104}},
        {10, "B essence", false, kBEssence, {50, 75}},
        {11, "partC", true, kPartC, {22, 23, 24, 26, 28, 30, 31, 32, 34, 19, 20, 39, 40, 41, 44, 51, 52, 76, 77, 79,
                                     80, 81, 95, 96, 97}},
        {12, "electives", true, kNone, {}},
        {13, "partD", true, kPartD, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 45, 46, 49, 55, 116, 60, 63,
                                     117, 83, 86, 89, 92, 93, 94, 118, 119, 98, 103, 100, 101, 120}},
        {14, "nonBCompSc", true, kNone, {}},
        {15, kPrefixSet15, false, kNone, {}},
        {16, kPrefixSet16, false, kNone, {}},
        {17, kPrefixSet17, false, kNone, {}},
        {125, "Free Elective", false, kFreeElective, {126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137}},
    };
    return *table;
}

const SetFacts& facts(int binding) {
    for (const SetFacts& f : setFacts())
        if (f.binding == binding) return f;
    throw Fatal("no set " + std::to_string(binding) + " in the built-in degree program");
}

// Whether c is a block declared for the set (the set's name looked up only for a block).
bool blockFor(const Course& c, int binding) { return isBlockC(c) && isBlockPart(c, facts(binding).name); }

const RecordBits& bits() {
    static const RecordBits* b = [] {
        auto* t = new RecordBits;
        for (const Course& c : vekCourses()) t->mark(c, kNone);
        for (const SetFacts& f : setFacts())
            for (int n : f.records) t->mark(vekCourse(n), f.bit);
        return t;
    }();
    return *b;
}

// Whether c equals (by key) a record listed with one of the given bits.
bool listed(const Course& c, std::uint32_t mask) {
    if (!isCourseC(c)) return false;
    return (bits().of(c) & mask) != 0;
}

// The first decimal digit of a key, or 0 when it has none.
char firstDigit(const std::string& key) {
    for (char ch : key)
        if (ch >= '0' && ch <= '9') return ch;
    return 0;
}

bool isAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Whether the leading run of letters of the key is exactly the (ASCII) prefix: the key begins
// with it and the character after it, if any, is no letter of any alphabet.
bool prefixRunIs(const std::string& key, std::string_view prefix) {
    if (key.size() < prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
    if (key.size() == prefix.size()) return true;
    char next = key[prefix.size()];
    if (static_cast<unsigned char>(next) < 0x80) return !isAsciiLetter(next);
    std::vector<char32_t> rest = decodeUtf8(std::string_view(key).substr(prefix.size()));
    return rest.empty() || !unicode::isLetter(rest.front());
}

// The credit of the entries in the set. A block's credit comes from a configuration, so the sum is
// checked rather than left to wrap.
template <class Set>
std::int64_t setCredit(const Set& in, const Courses& xs) {
    std::int64_t sum = 0;
    for (const Course& c : xs)
        if (in(c)) sum = checkedAdd(sum, credit(c), "setCredit");
    return sum;
}

template <class F>
const CourseSet& keep(F f) {
    // Sets live for the whole process: they are reached from records and tables made once.
    return *new CourseSet(std::move(f));
}

const CourseSet& setOf(int binding) {
    switch (binding) {
        case 4: return vekSet_4();
        case 5: return vekSet_5();
        case 6: return vekSet_6();
        case 7: return vekSet_7();
        case 8: return vekSet_8();
        case 9: return vekSet_9();
        case 10: return vekSet_10();
        case 11: return vekSet_11();
        case 12: return vekSet_12();
        case 13: return vekSet_13();
        case 14: return vekSet_14();
        case 15: return vekSet_15();
        case 16: return vekSet_16();
        case 17: return vekSet_17();
        default: return vekSet_125();
    }
}

}  // namespace

SS vekSetEntry(int binding) {
    const SetFacts& f = facts(binding);
    return SS{f.pub, f.name, setOf(binding)};
}

const Courses& vekMusthaves() {
    static const Courses* cs = [] {
        auto* out = new Courses;
        for (int n : facts(5).records) out->push_back(vekCourse(n));
        return out;
    }();
    return *cs;
}

const CourseSet& vekSet_125() {
    static const CourseSet& s = keep([](const Course& c) {
        return blockFor(c, 125) || listed(c, kFreeElective);
    });
    return s;
}

const CourseSet& vekSet_6() {
    static const CourseSet& s = keep([](const Course& c) {
        return blockFor(c, 6) || listed(c, kAy1);
    });
    return s;
}

const CourseSet& vekSet_5() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kPartA | kAy1);
        return blockFor(c, 5) || vekSet_6()(c);
    });
    return s;
}

const CourseSet& vekSet_10() {
    static const CourseSet& s = keep([](const Course& c) {
        return blockFor(c, 10) || listed(c, kBEssence);
    });
    return s;
}

const CourseSet& vekSet_9() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kBEssence | kPartB);
        return blockFor(c, 9) || vekSet_10()(c);
    });
    return s;
}

const CourseSet& vekSet_11() {
    static const CourseSet& s = keep([](const Course& c) {
        return blockFor(c, 11) || listed(c, kPartC);
    });
    return s;
}

const CourseSet& vekSet_13() {
    static const CourseSet& s = keep([](const Course& c) {
        return blockFor(c, 13) || listed(c, kPartD);
    });
    return s;
}

const CourseSet& vekSet_14() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kFreeElective);
        return blockFor(c, 14) || vekSet_125()(c);
    });
    return s;
}

const CourseSet& vekSet_12() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kPartD | kFreeElective);
        return blockFor(c, 12) || vekSet_13()(c) || vekSet_125()(c);
    });
    return s;
}

const CourseSet& vekSet_4() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kAllListed);
        return blockFor(c, 4) || vekSet_5()(c) || vekSet_9()(c) || vekSet_11()(c) ||
               vekSet_13()(c) || vekSet_12()(c);
    });
    return s;
}

// The level sets read the key alone; a placeholder's key begins with "Free Elective" and its
// first digit is its credit.
const CourseSet& vekSet_7() {
    static const CourseSet& s = keep([](const Course& c) {
        const std::string& k = c->nameof;
        if (k.rfind("Free Elective", 0) == 0) return true;
        return firstDigit(k) == '1';
    });
    return s;
}

const CourseSet& vekSet_8() {
    static const CourseSet& s = keep([](const Course& c) {
        char d = firstDigit(c->nameof);
        return d == '3' || d == '4';
    });
    return s;
}

const CourseSet& vekSet_15() {
    static const CourseSet& s = keep([](const Course& c) { return prefixRunIs(c->nameof, kPrefixSet15); });
    return s;
}

const CourseSet& vekSet_16() {
    static const CourseSet& s = keep([](const Course& c) { return prefixRunIs(c->nameof, kPrefixSet16); });
    return s;
}

const CourseSet& vekSet_17() {
    static const CourseSet& s = keep([](const Course& c) { return prefixRunIs(c->nameof, kPrefixSet17); });
    return s;
}

namespace {
template <class F>
const CreditRule& keepRule(F f) {
    return *new CreditRule(std::move(f));
}

// The main rule: a conjunction of set-credit comparisons (a set's binding, the relation, the
// constant), read in this order, each only when those before it hold. The first six are
// vekRule_0 (the second and third of them vekRule_1), the last four vekRule_2.
struct Comparison {
    int binding;
    SetComparison::Rel rel;
    std::int64_t constant;
};
constexpr Comparison kMainRule[] = {
    {4, SetComparison::Rel::eq, 48}, {5, SetComparison::Rel::eq, 24}, {6, SetComparison::Rel::eq, 2},
    {14, SetComparison::Rel::le, 12}, {7, SetComparison::Rel::le, 20}, {8, SetComparison::Rel::ge, 12},
    {9, SetComparison::Rel::ge, 6}, {10, SetComparison::Rel::ge, 2}, {11, SetComparison::Rel::ge, 6},
    {12, SetComparison::Rel::le, 12},
};
constexpr std::size_t kRule0From = 0, kRule0To = 6, kRule1From = 1, kRule1To = 3, kRule2From = 6, kRule2To = 10;

// The comparisons from..to-1 of the main rule over any source of set credits (a set's binding ->
// its credit), so the rule read set by set and the rule over one pass of the plan share one
// definition.
template <class Credit>
bool holds(const Credit& credit, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!compares(kMainRule[i].rel, credit(kMainRule[i].binding), kMainRule[i].constant)) return false;
    return true;
}
template <class Credit>
bool rule1(const Credit& credit) {
    return holds(credit, kRule1From, kRule1To);
}
template <class Credit>
bool rule0(const Credit& credit) {
    return holds(credit, kRule0From, kRule0To);
}
template <class Credit>
bool rule2(const Credit& credit) {
    return holds(credit, kRule2From, kRule2To);
}

auto setBySet(const Courses& xs) {
    return [&xs](int binding) { return setCredit(setOf(binding), xs); };
}

// The sets the main rule reads, as the positions of a mask.
constexpr int kRuleSets[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
constexpr std::size_t kRuleSetCount = sizeof kRuleSets / sizeof kRuleSets[0];

std::uint32_t ruleSetsOf(const Course& c) {
    std::uint32_t m = 0;
    for (std::size_t i = 0; i < kRuleSetCount; ++i)
        if (setOf(kRuleSets[i])(c)) m |= 1u << i;
    return m;
}

// The rule's sets of every record, asked of the sets themselves once: a plan's entries are
// nearly all records, so the main rule reads one mask per entry instead of ten set tests.
const RecordBits& recordRuleSets() {
    static const RecordBits* b = [] {
        auto* t = new RecordBits;
        for (const Course& c : vekCourses()) t->mark(c, ruleSetsOf(c));
        return t;
    }();
    return *b;
}

// The credit of each of the rule's sets in one pass over the plan. A sum beyond the range is
// reported only when the rule reads it, as the set-by-set sums report it.
class RuleCredits {
public:
    explicit RuleCredits(const Courses& xs) { add(xs); }
    // The courses of xs summed after those summed so far, in order.
    void add(const Courses& xs) {
        const RecordBits& records = recordRuleSets();
        for (const Course& c : xs) {
            std::uint32_t m = 0;
            if (!records.ofRecord(c, m)) m = ruleSetsOf(c);
            const std::int64_t cr = credit(c);
            for (; m; m &= m - 1) {
                const int i = __builtin_ctz(m);
                if (__builtin_add_overflow(sum_[i], cr, &sum_[i])) beyond_[i] = true;
            }
        }
    }
    std::int64_t operator()(int binding) const {
        for (std::size_t i = 0; i < kRuleSetCount; ++i)
            if (kRuleSets[i] == binding) {
                if (beyond_[i]) overflowFailure("setCredit");
                return sum_[i];
            }
        throw Fatal("set " + std::to_string(binding) + " is not read by the main rule");
    }

private:
    std::int64_t sum_[kRuleSetCount] = {};
    bool beyond_[kRuleSetCount] = {};
};

}  // namespace

const CreditRule& vekRule_1() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return rule1(setBySet(xs)); });
    return r;
}

const CreditRule& vekRule_0() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return rule0(setBySet(xs)); });
    return r;
}

const CreditRule& vekRule_2() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return rule2(setBySet(xs)); });
    return r;
}

namespace {
// Every complete plan is judged by this rule: its sets are summed in one pass, and the plans that
// share their courses so far start from those courses' sums.
bool holdsMainRule(const RuleCredits& credit) { return rule0(credit) && rule2(credit); }

// The main rule after a start: the start's sums, to which each rest (or a longer start) adds its
// own, in order.
class MainRuleAfter : public RuleAfter {
public:
    explicit MainRuleAfter(RuleCredits sums) : sums_(sums) {}
    bool operator()(const Courses& rest) const override {
        RuleCredits credit = sums_;
        credit.add(rest);
        return holdsMainRule(credit);
    }
    RuleAfterRef then(const Courses& more) const override {
        RuleCredits credit = sums_;
        credit.add(more);
        return std::make_shared<const MainRuleAfter>(credit);
    }

private:
    RuleCredits sums_;
};

class MainRule : public PrefixRule {
public:
    MainRule() {
        for (const Comparison& c : kMainRule)
            comparisons_.push_back(SetComparison{facts(c.binding).name, setOf(c.binding), c.rel, c.constant});
    }
    bool judge(const Courses& xs) const override { return holdsMainRule(RuleCredits(xs)); }
    RuleAfterRef after(const Courses& start) const override {
        return std::make_shared<const MainRuleAfter>(RuleCredits(start));
    }
    const std::vector<SetComparison>* comparisons() const override { return &comparisons_; }

private:
    std::vector<SetComparison> comparisons_;
};
}  // namespace

const CreditRule& vekRule_mainrule() {
    static const CreditRule& r = keepRule(PrefixedRule{std::make_shared<const MainRule>()});
    return r;
}

namespace {
bool inPrefixSets(const Course& c) { return vekSet_15()(c) || vekSet_16()(c) || vekSet_17()(c); }

// Whether each record is in one of the prefix sets, asked of the sets once: the rule is a
// prerequisite of many courses, asked over every plan a count meets.
const RecordBits& recordPrefixSets() {
    static const RecordBits* b = [] {
        auto* t = new RecordBits;
        for (const Course& c : vekCourses()) t->mark(c, inPrefixSets(c) ? 1u : 0u);
        return t;
    }();
    return *b;
}
}  // namespace

const CreditRule& vekRule_3() {
    static const CreditRule& r = keepRule([](const Courses& xs) {
        const RecordBits& records = recordPrefixSets();
        return setCredit(
                   [&records](const Course& c) {
                       std::uint32_t m = 0;
                       return records.ofRecord(c, m) ? m != 0 : inPrefixSets(c);
                   },
                   xs) >= 2;
    });
    return r;
}

const CreditRule& creditRule48() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return credits(xs) >= 48; });
    return r;
}

}  // namespace vt
