#include "search/statekeys.h"

#include <algorithm>

namespace vt {

namespace {

// Numbers as zigzag varints: the small counts and totals of a state take a byte or two. A number
// takes at most ten bytes.
constexpr std::size_t kNumBytes = 10;
char* putNum(char* out, std::int64_t v) {
    auto u = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    while (u >= 0x80) {
        *out++ = static_cast<char>((u & 0x7f) | 0x80);
        u >>= 7;
    }
    *out++ = static_cast<char>(u);
    return out;
}

void writeNum(std::string& key, std::int64_t v) {
    char bytes[kNumBytes];
    key.append(bytes, putNum(bytes, v));
}

// Words as their eight bytes each, least significant first, in one append.
void writeWords(std::string& key, const std::vector<std::uint64_t>& words) {
    const std::size_t at = key.size();
    key.resize(at + 8 * words.size());
    char* out = key.data() + at;
    for (std::uint64_t w : words)
        for (int b = 0; b < 8; ++b) *out++ = static_cast<char>((w >> (8 * b)) & 0xff);
}

void writeNums(std::string& key, const std::vector<std::int64_t>& xs) {
    // Room for the longest form at once, cut to what was written.
    const std::size_t at = key.size();
    key.resize(at + kNumBytes * (xs.size() + 1));
    char* out = putNum(key.data() + at, static_cast<std::int64_t>(xs.size()));
    for (std::int64_t x : xs) out = putNum(out, x);
    key.resize(static_cast<std::size_t>(out - key.data()));
}

// A term as its position among the year's term names and its year; false for a name not there.
bool writeTerm(std::string& key, const TermNames& seq, const When& w) {
    auto it = std::find(seq.begin(), seq.end(), w.wsm);
    if (it == seq.end()) return false;
    writeNum(key, it - seq.begin());
    writeNum(key, w.wyr);
    return true;
}

}  // namespace

bool StateKeys::addToSet(const Course& c, bool repeats) {
    if (isDummy(c)) return false;
    std::uint32_t i = records_.numberOf(c.get());
    if (bits_.size() <= i / 64) bits_.resize(i / 64 + 1, 0);
    std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if ((bits_[i / 64] & bit) && !repeats) return false;
    bits_[i / 64] |= bit;
    return true;
}

void StateKeys::endSet(std::string& key) const {
    // Indices are given once and kept, so the words of a set do not depend on when it is written.
    writeNum(key, static_cast<std::int64_t>(bits_.size()));
    writeWords(key, bits_);
}

bool StateKeys::writeSet(std::string& key, const Courses& cs, bool repeats) {
    clearSet();
    for (const Course& c : cs)
        if (!addToSet(c, repeats)) return false;
    endSet(key);
    return true;
}

void StateKeys::writePool(std::string& key, const CoursePool& pool) {
    // The pool it was taken from, by its number among the run's pools (kept alive here, so a
    // number never passes to another pool), then its gone marks.
    std::size_t n = 0;
    while (n < pools_.size() && pools_[n] != pool.base()) ++n;
    if (n == pools_.size()) pools_.push_back(pool.base());
    writeNum(key, static_cast<std::int64_t>(n));
    const std::vector<std::uint64_t>& words = pool.goneWords();
    writeNum(key, static_cast<std::int64_t>(words.size()));
    writeWords(key, words);
}

bool StateKeys::writeNexts(std::string& key, const Courses& cs) {
    clearSet();
    for (const Course& c : cs)
        for (const Course& n : nexts(c))
            if (!addToSet(n, true)) return false;
    endSet(key);
    return true;
}

bool StateKeys::addToMultiset(const Course& c) {
    if (!isDummy(c)) return addToSet(c, false);
    credits_.push_back(c->credit);
    return true;
}

void StateKeys::endMultiset(std::string& key) {
    endSet(key);
    std::sort(credits_.begin(), credits_.end());
    writeNums(key, credits_);
}

template <class EachCourse>
bool StateKeys::writeMultisetOf(std::string& key, EachCourse each) {
    credits_.clear();
    clearSet();
    bool exact = true;
    each([&](const Course& c) { exact = exact && addToMultiset(c); });
    if (!exact) return false;
    endMultiset(key);
    return true;
}

bool StateKeys::writeSoFar(std::string& key, const Courses& cs, std::size_t shared) {
    bool same = start_.size() == shared;
    for (std::size_t i = 0; same && i < shared; ++i) same = start_[i].get() == cs[i].get();
    if (same) {
        bits_ = startBits_;
        credits_ = startCredits_;
    } else {
        start_.assign(cs.begin(), cs.begin() + static_cast<std::ptrdiff_t>(shared));
        credits_.clear();
        clearSet();
        startExact_ = true;
        for (std::size_t i = 0; startExact_ && i < shared; ++i) startExact_ = addToMultiset(cs[i]);
        startBits_ = bits_;
        startCredits_ = credits_;
    }
    if (!startExact_) return false;
    for (std::size_t i = shared; i < cs.size(); ++i)
        if (!addToMultiset(cs[i])) return false;
    endMultiset(key);
    return true;
}

bool StateKeys::writeMultiset(std::string& key, const CoursePath& cs) {
    return writeMultisetOf(key, [&cs](auto&& f) { cs.forEachLatestFirst(f); });
}

bool StateKeys::keyOf(const NextLevel& next, std::int64_t nulls, std::string& key) {
    const G12State& s = *next.g12.force();
    return keyOf(s, next.g1.force(), nulls, key);
}

bool StateKeys::keyOf(const G12State& s, const G1StateRef& p, std::int64_t nulls, std::string& key) {
    if (!p || p->hp != s.hp) return false;
    const TermNames& seq = s.hp->semseq;
    key.clear();
    key.reserve(256);
    writeNum(key, nulls);
    // The final phase.
    writePool(key, s.secoverse);
    writeNum(key, static_cast<std::int64_t>(s.choiceSems.position()));
    // The courses so far end with the last term's (those of the child whose level this is).
    const std::size_t last = std::min(s.lastCourses.size(), s.prior12.size());
    if (!writeSoFar(key, s.prior12, s.prior12.size() - last)) return false;
    if (!writeNexts(key, s.lastCourses)) return false;
    writeNum(key, s.creditSoFar);
    writeNums(key, s.xsofars);
    writeNums(key, s.ruleSofars);
    if (!writeTerm(key, seq, s.sem)) return false;
    if (!writeSet(key, s.commitments, false)) return false;
    // The primary call behind the partial plans: the siblings that complete one partial plan
    // share it, so its part is written once for them.
    if (p != lastPrimary_) {
        lastPrimary_ = nullptr;
        primaryKey_.clear();
        primaryKeyed_ = writePrimary(primaryKey_, *p, seq);
        lastPrimary_ = p;
    }
    if (!primaryKeyed_) return false;
    key += primaryKey_;
    return true;
}

bool StateKeys::writePrimary(std::string& key, const G1State& p, const TermNames& seq) {
    if (!writeSet(key, p.prioverse, false)) return false;
    writeNum(key, p.secAllowance);
    writeNum(key, static_cast<std::int64_t>(p.choiceSems.position()));
    if (!writeMultiset(key, p.prior1)) return false;
    if (!writeNexts(key, p.lastCourses)) return false;
    writeNum(key, p.creditSoFar);
    writeNums(key, p.xsofars);
    writeNums(key, p.ruleSofars);
    if (!writeTerm(key, seq, p.sem)) return false;
    writeNum(key, p.semsLeft);
    if (!writeSet(key, p.gen1Commitments, false)) return false;
    writeNum(key, p.commitCredit);
    return true;
}

}  // namespace vt
