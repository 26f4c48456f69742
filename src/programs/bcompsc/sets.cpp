// The named sets of the built-in degree program and the credit rules over them.
//
// A listed set answers membership in its fixed order: a block declared for the set itself, then
// its listed records (by key), then the sets it includes. The tests have no effects, so the
// listed-record step is answered from one table of set bits per record instead of a walk along
// the list; the bits are built from the lists below, which stay the definition of each set. Only
// a block can pass a block step, so for any other entry a set that includes others is answered by
// one look-up of the bits of all the sets it reaches.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/text.h"
#include "configuration/unicode_ranges.h"
#include "core/checked.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

enum SetBit : std::uint32_t {
    kPartA = 1u << 0,
    kAy1 = 1u << 1,
    kPartB = 1u << 2,
    kBEssence = 1u << 3,
    kPartC = 1u << 4,
    kPartD = 1u << 5,
    kFreeElective = 1u << 6,
};

// The listed records of each set, in the order its test names them. "partA" names vekCourse(35)
// first, then the members of "A y1 Calculus & Algebra", then the other ten compulsory courses;
// "partB" names the members of "B essence" first.
const std::vector<int> kPartAOwn = {35, 88, 74, 21, 102, 36, 37, 38, 25, 29, 54};
const std::vector<int> kAy1Records = {84, 85};
const std::vector<int> kPartBOwn = {18, 104};
const std::vector<int> kBEssenceRecords = {50, 75};
const std::vector<int> kPartCRecords = {22, 23, 24, 26, 28, 30, 31, 32, 34, 19, 20, 39, 40,
                                 41, 44, 51, 52, 76, 77, 79, 80, 81, 95, 96, 97};
const std::vector<int> kPartDRecords = {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 45, 46, 49, 55, 116,
                                 60,  63,  117, 83,  86,  89,  92,  93,  94,  118, 119, 98, 103, 100, 101, 120};
const std::vector<int> kFreeElectives = {126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137};

constexpr std::uint32_t kAllListed = kPartA | kAy1 | kPartB | kBEssence | kPartC | kPartD | kFreeElective;

// The set bits of every catalogue record, found by the record's address (the records never move
// or die), with the bits by key for a plain course value that is not one of the records. Every
// record is entered, listed or not, so a record is never looked up by its key.
class Bits {
public:
    void mark(const Course& c, std::uint32_t bit) {
        slot(c.get()).bits |= bit;
        byKey_[c->nameof] |= bit;
    }
    std::uint32_t of(const Course& c) const {
        const Slot& s = slot(c.get());
        if (s.rec) return s.bits;
        auto k = byKey_.find(c->nameof);
        return k == byKey_.end() ? 0 : k->second;
    }

private:
    struct Slot {
        const CourseRec* rec = nullptr;
        std::uint32_t bits = 0;
    };
    static constexpr std::size_t kSlots = 512;  // a power of two, over four times the records
    static std::size_t home(const CourseRec* p) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 55);
    }
    // The slot of the record, or the empty slot where it would go.
    const Slot& slot(const CourseRec* p) const {
        std::size_t i = home(p);
        while (slots_[i].rec && slots_[i].rec != p) i = (i + 1) & (kSlots - 1);
        return slots_[i];
    }
    Slot& slot(const CourseRec* p) {
        Slot& s = const_cast<Slot&>(std::as_const(*this).slot(p));
        s.rec = p;
        return s;
    }
    std::array<Slot, kSlots> slots_{};
    std::unordered_map<std::string, std::uint32_t> byKey_;
};

const Bits& bits() {
    static const Bits* b = [] {
        auto* t = new Bits;
        for (const Course& c : vekCourses()) t->mark(c, 0);
        auto mark = [t](const std::vector<int>& nums, std::uint32_t bit) {
            for (int n : nums) t->mark(vekCourse(n), bit);
        };
        mark(kPartAOwn, kPartA);
        mark(kAy1Records, kAy1);
        mark(kPartBOwn, kPartB);
        mark(kBEssenceRecords, kBEssence);
        mark(kPartCRecords, kPartC);
        mark(kPartDRecords, kPartD);
        mark(kFreeElectives, kFreeElective);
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

}  // namespace

const CourseSet& vekSet_125() {
    static const CourseSet& s = keep([](const Course& c) {
        return isBlockPart(c, "Free Elective") || listed(c, kFreeElective);
    });
    return s;
}

const CourseSet& vekSet_6() {
    static const CourseSet& s = keep([](const Course& c) {
        return isBlockPart(c, "A y1 Calculus & Algebra") || listed(c, kAy1);
    });
    return s;
}

const CourseSet& vekSet_5() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kPartA | kAy1);
        return isBlockPart(c, "partA") || vekSet_6()(c);
    });
    return s;
}

const CourseSet& vekSet_10() {
    static const CourseSet& s = keep([](const Course& c) {
        return isBlockPart(c, "B essence") || listed(c, kBEssence);
    });
    return s;
}

const CourseSet& vekSet_9() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kBEssence | kPartB);
        return isBlockPart(c, "partB") || vekSet_10()(c);
    });
    return s;
}

const CourseSet& vekSet_11() {
    static const CourseSet& s = keep([](const Course& c) {
        return isBlockPart(c, "partC") || listed(c, kPartC);
    });
    return s;
}

const CourseSet& vekSet_13() {
    static const CourseSet& s = keep([](const Course& c) {
        return isBlockPart(c, "partD") || listed(c, kPartD);
    });
    return s;
}

const CourseSet& vekSet_14() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kFreeElective);
        return isBlockPart(c, "nonBCompSc") || vekSet_125()(c);
    });
    return s;
}

const CourseSet& vekSet_12() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kPartD | kFreeElective);
        return isBlockPart(c, "electives") || vekSet_13()(c) || vekSet_125()(c);
    });
    return s;
}

const CourseSet& vekSet_4() {
    static const CourseSet& s = keep([](const Course& c) {
        if (!isBlockC(c)) return listed(c, kAllListed);
        return isBlockPart(c, "AllCourses") || vekSet_5()(c) || vekSet_9()(c) || vekSet_11()(c) ||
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
}  // namespace

const CreditRule& vekRule_1() {
    static const CreditRule& r = keepRule([](const Courses& xs) {
        return setCredit(vekSet_5(), xs) == 24 && setCredit(vekSet_6(), xs) == 2;
    });
    return r;
}

const CreditRule& vekRule_0() {
    static const CreditRule& r = keepRule([](const Courses& xs) {
        return setCredit(vekSet_4(), xs) == 48 && vekRule_1()(xs) && setCredit(vekSet_14(), xs) <= 12 &&
               setCredit(vekSet_7(), xs) <= 20 && setCredit(vekSet_8(), xs) >= 12;
    });
    return r;
}

const CreditRule& vekRule_2() {
    static const CreditRule& r = keepRule([](const Courses& xs) {
        return setCredit(vekSet_9(), xs) >= 6 && setCredit(vekSet_10(), xs) >= 2 &&
               setCredit(vekSet_11(), xs) >= 6 && setCredit(vekSet_12(), xs) <= 12;
    });
    return r;
}

const CreditRule& vekRule_mainrule() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return vekRule_0()(xs) && vekRule_2()(xs); });
    return r;
}

const CreditRule& vekRule_3() {
    static const CreditRule& r = keepRule([](const Courses& xs) {
        auto prefixed = [](const Course& c) { return vekSet_15()(c) || vekSet_16()(c) || vekSet_17()(c); };
        return setCredit(prefixed, xs) >= 2;
    });
    return r;
}

const CreditRule& creditRule48() {
    static const CreditRule& r = keepRule([](const Courses& xs) { return credits(xs) >= 48; });
    return r;
}

}  // namespace vt
