/*
 * Decides how courses bear on each other: whether prerequisite clauses are met, whether courses
 * clash and which priority entries take them. Clauses are alternatives, while the items inside one
 * clause must hold together; a named item is looked up as a course, a credit rule is a function
 * run on the whole list. Incompatibility is read from one side's list at a time, so a caller that
 * needs both directions combines the chosen courses' own lists with elemsInc, as markRemincs does.
 */
#include "planner/rules.h"

#include <algorithm>

namespace vt {

bool elemInc(const Course& x, const Course& c) { return elemX(x, incs, c); }

// Only c's own list is read: an x that lists c, while c does not list x, gives false here.
bool elemsInc(const Courses& xs, const Course& c) {
    if (xs.empty()) return false;  // c's incompatibles are not asked for when nothing is compared
    const Courses& ci = incs(c);
    if (ci.empty()) return false;
    for (const Course& x : xs)
        if (elemX(x, incs, c)) return true;
    return false;
}

bool elemsIncs(const Courses& xs, const Courses& ys) {
    for (const Course& y : ys)
        if (elemsInc(xs, y)) return true;
    return false;
}

namespace {
bool matches(const Course& c, const Course& e) {
    // A block stands for its basis courses: one that exempts A and B matches a sought A.
    if (isBlockC(e)) return elemCourse(c, e->exempts);
    return eqCourse(c, e);
}

// Whether an item is met by the list a followed by b; the whole list is built only for a credit
// rule, once per call, in *whole.
// aKeys, when given, holds a's keys (TakenKeys of a).
bool itemMet(const PCitem& item, const Courses& a, const Courses& b, Courses& whole, bool& built,
             const TakenKeys* aKeys) {
    if (item.isNamed()) return aKeys ? aKeys->has(item.named()) || elemC(item.named(), b) : elemC2(item.named(), a, b);
    // With b empty the list is a itself, so the rule runs without a copy; the eachP without keys
    // takes this path.
    if (b.empty()) return item.rule()(a);
    // The caller owns whole and built and carries them across its clauses, so a second credit rule
    // reuses the joined list; a and b must stay the same in between.
    if (!built) {
        whole.reserve(a.size() + b.size());
        whole.assign(a.begin(), a.end());
        whole.insert(whole.end(), b.begin(), b.end());
        built = true;
    }
    return item.rule()(whole);
}

bool itemsMet(const std::vector<PCitem>& items, const Courses& a, const Courses& b, Courses& whole, bool& built,
              const TakenKeys* aKeys = nullptr) {
    for (const PCitem& i : items)
        if (!itemMet(i, a, b, whole, built, aKeys)) return false;
    return true;
}
}  // namespace

bool elemC(const Course& c, const Courses& xs) {
    // A sought entry that is not a plain course is never found, even if the list holds that very
    // record.
    if (!isCourseC(c)) return false;
    for (const Course& e : xs)
        if (matches(c, e)) return true;
    return false;
}

bool elemC2(const Course& c, const Courses& a, const Courses& b) { return elemC(c, a) || elemC(c, b); }

bool eachP(const Courses& taken, const std::vector<PC>& pcs) {
    // No clause means no condition. A clause without items is met too, since itemsMet then has
    // nothing to fail on.
    if (pcs.empty()) return true;
    static const Courses none;
    Courses whole;
    bool built = false;
    for (const PC& pc : pcs)
        if (itemsMet(pc.pre, taken, none, whole, built)) return true;
    return false;
}

TakenKeys::TakenKeys(const Courses& xs) : TakenKeys(TakenKeys{}, xs) {}

TakenKeys::TakenKeys(const TakenKeys& start, const Courses& more) : bits_(start.bits_) {
    for (const Course& e : more) {
        if (isBlockC(e)) {
            for (const Course& x : e->exempts) add(x);
        } else {
            add(e);
        }
    }
}

void TakenKeys::add(const Course& c) {
    if (!isCourseC(c)) return;
    const std::uint32_t k = c->nameKey;
    // Key 130 belongs in word 2, bit 2, so the vector grows to at least three words, the new ones
    // zero.
    if (bits_.size() <= k / 64) bits_.resize(k / 64 + 1, 0);
    bits_[k / 64] |= std::uint64_t{1} << (k % 64);
}

bool TakenKeys::has(const Course& c) const {
    if (!isCourseC(c)) return false;
    const std::uint32_t k = c->nameKey;
    // The vector reaches no further than the highest key added, so a larger key is answered as
    // absent before its word is read.
    return k / 64 < bits_.size() && ((bits_[k / 64] >> (k % 64)) & 1u);
}

// The keys must come from this same taken list: named items ask the keys, credit rules read the
// list, and a mismatch would judge one clause against two different lists.
bool eachP(const TakenKeys& keys, const Courses& taken, const std::vector<PC>& pcs) {
    if (pcs.empty()) return true;
    for (const PC& pc : pcs) {
        bool all = true;
        for (const PCitem& item : pc.pre) {
            if (item.isNamed() ? keys.has(item.named()) : item.rule()(taken)) continue;
            all = false;
            break;
        }
        if (all) return true;
    }
    return false;
}

// Before-items and co-items are both judged against the joined list, so a course in term can meet
// a before-item here; eachP on the earlier list alone is the stricter question.
bool eachPC2(const Courses& earlier, const Courses& term, const std::vector<PC>& pcs, const TakenKeys* earlierKeys) {
    if (pcs.empty()) return true;
    Courses whole;
    bool built = false;
    for (const PC& pc : pcs)
        if (itemsMet(pc.pre, earlier, term, whole, built, earlierKeys) &&
            itemsMet(pc.comp, earlier, term, whole, built, earlierKeys))
            return true;
    return false;
}

bool eachPC(const Courses& taken, const std::vector<PC>& pcs) {
    static const Courses none;
    return eachPC2(taken, none, pcs);
}

CourseSet getset(const CourseOrSet& entry) {
    if (entry.isCourse()) {
        // The test captures its own Course handle, so it does not depend on the entry staying
        // alive.
        Course d = entry.course();
        return [d](const Course& x) { return eqCourse(d, x); };
    }
    return entry.set().second;
}

std::vector<CourseSet> priosets(const HP& hp) {
    std::vector<CourseSet> out;
    out.reserve(hp.priorities.size());
    for (const CourseOrSet& e : hp.priorities) out.push_back(getset(e));
    return out;
}

namespace {
bool accepts(const CourseOrSet& e, const Course& c) {
    if (e.isCourse()) return eqCourse(e.course(), c);
    return e.set().second(c);
}
}  // namespace

bool priopred(const HP& hp, const Course& c) {
    for (const CourseOrSet& e : hp.priorities)
        if (accepts(e, c)) return true;
    return false;
}

Courses priosfrom(const HP& hp, const Courses& xs) {
    Courses out;
    for (const Course& x : xs)
        if (priopred(hp, x)) out.push_back(x);
    return out;
}

// The order follows the priority entries, then xs within a set. For xs A, B, C with the entries C
// and a set of A and C, the list is C, A, C before repeats are removed.
Courses priorder(const Courses& xs, const std::vector<CourseOrSet>& prios) {
    Courses all;
    for (const CourseOrSet& e : prios) {
        if (e.isCourse()) {
            if (elemCourse(e.course(), xs)) all.push_back(e.course());
        } else {
            for (const Course& x : xs)
                if (e.set().second(x)) all.push_back(x);
        }
    }
    return nubCourses(all);
}

std::vector<std::string> priopubnames(const HP& hp, const OptionSet& opts, const Symtree& symtab) {
    std::vector<NamedSet> visible = outsetnams(opts, symtab);
    std::vector<std::string> out;
    for (const CourseOrSet& e : hp.priorities) {
        if (e.isCourse()) {
            out.push_back(e.course()->nameof);
        } else {
            const std::string& name = e.set().first;
            if (std::any_of(visible.begin(), visible.end(), [&](const NamedSet& s) { return s.first == name; }))
                out.push_back(name);
        }
    }
    return out;
}

Courses concatCourses(const Courses& a, const Courses& b) {
    Courses out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Courses concatOf(const Courses& (*f)(const Course&), const Courses& xs) {
    Courses out;
    for (const Course& x : xs) {
        const Courses& ys = f(x);
        out.insert(out.end(), ys.begin(), ys.end());
    }
    return out;
}

// gone needs one mark for each pool entry, since it is indexed by pool position.
void markRemincs(const Courses& pool, const Courses& chosen, std::vector<char>& gone) {
    // The three steps in order: the chosen courses' incompatibles, the courses incompatible with
    // a chosen one, the chosen courses; each sees only what the steps before it left.
    markFirstCopies(pool, concatOf(incs, chosen), gone);
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (!gone[i] && elemsInc(chosen, pool[i])) gone[i] = 1;
    markFirstCopies(pool, chosen, gone);
}

Courses remincs(const Courses& pool, const Courses& chosen) {
    // The pool is marked in place and the rest copied once: it is long and this runs for every
    // term choice.
    std::vector<char> gone(pool.size(), 0);
    markRemincs(pool, chosen, gone);
    return keptCourses(pool, gone);
}

Courses incsall(const Courses& xs) { return nubCourses(concatOf(incs, xs)); }

std::vector<SetLimit> xupdate1(const SetLimit& e, const std::vector<SetLimit>& lims) {
    std::vector<SetLimit> out = lims;
    for (SetLimit& l : out) {
        if (l.limname == e.limname) {
            l = e;
            return out;
        }
    }
    out.push_back(e);
    return out;
}

std::vector<SetLimit> xupdate(const std::vector<SetLimit>& es, const std::vector<SetLimit>& lims) {
    std::vector<SetLimit> out = lims;
    // Going backwards lets the first of two same-named entries win: with A:10 and A:20 in es, 20
    // is merged first and 10 then replaces it. New names are therefore appended in reverse order.
    for (auto it = es.rbegin(); it != es.rend(); ++it) out = xupdate1(*it, out);
    return out;
}

bool isBlockPart(const Course& c, const std::string& setName) { return isBlockC(c) && c->nameof == setName; }

}  // namespace vt
