#include "planner/subsets.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/checked.h"
#include "core/interrupt.h"
#include "planner/setcount.h"

namespace vt {

// The enumeration is an explicit depth-first walk: the state of one partial choice is a Frame,
// and the frames still to explore (the "skip" branches) form a shared immutable stack. A cell's
// computation walks until it finds the next choice and yields it with a tail that continues from
// the stack as it was then, so cells stay independent and an interrupted cell simply starts again.
// Per step nothing is copied but the totals a candidate actually changes.
namespace {

struct Added {
    Course c;
    std::shared_ptr<const Added> next;  // the course chosen before this one
};
using AddedRef = std::shared_ptr<const Added>;
using CountsRef = std::shared_ptr<const Counts>;
using SofarsRef = std::shared_ptr<const Sofars>;
using CoursesPtr = std::shared_ptr<const Courses>;

struct Frame {
    AddedRef added;
    CountsRef counts;
    SofarsRef sofars;   // first phase only
    SofarsRef sofars2;
    CoursesPtr mustdo;  // second phase: shrinks as must-do courses are chosen
    std::int64_t load = 0;
    std::int64_t allowance = 0;  // second phase: shrinks with courses outside mustdo
    std::size_t idx = 0;
};

struct Pending {
    Frame f;
    std::shared_ptr<const Pending> next;
};
using Stack = std::shared_ptr<const Pending>;

// Including a candidate adds it to the chosen courses and leaves the branch that skips it to be
// explored later: both records in one allocation.
struct Inclusion {
    Added added;
    Pending skip;
};

// The list without the first course of c's key (what diffCourses does with a single course).
CoursesPtr withoutFirst(const Courses& cs, const Course& c) {
    auto out = std::make_shared<Courses>();
    out->reserve(cs.size());
    bool removed = false;
    for (const Course& x : cs) {
        if (!removed && eqCourse(x, c)) {
            removed = true;
            continue;
        }
        out->push_back(x);
    }
    return out;
}

// A list the enumeration reads: a copy of its own for a lazy walk, which outlives its caller, or
// the caller's own for a pushed walk, which ends before its caller returns.
template <class T>
class Held {
public:
    Held() : Held(borrow(none())) {}
    static Held own(std::vector<T> xs) { return Held(std::make_shared<const std::vector<T>>(std::move(xs))); }
    static Held borrow(const std::vector<T>& xs) {
        return Held(std::shared_ptr<const std::vector<T>>(std::shared_ptr<const void>(), &xs));
    }
    const T& operator[](std::size_t i) const { return (*list_)[i]; }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    const std::vector<T>& list() const { return *list_; }
    auto begin() const { return list_->begin(); }
    auto end() const { return list_->end(); }

private:
    explicit Held(std::shared_ptr<const std::vector<T>> list) : list_(std::move(list)) {}
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<T>> list_;
};

struct Env {
    bool exact = false;  // second phase: exact fills only
    Held<Course> chosen0;
    Held<Course> seen;
    Held<SetLimit> limits;
    std::shared_ptr<const CourseSet> admit;
    Held<Course> cands;
    std::int64_t allowance = 0;        // first phase: the largest leftover
    Held<MutexCount> groups;           // the incompatibility groups (their tests), in the counters' order
    Held<Course> mustdo0;              // the must-do courses at the start
    std::shared_ptr<LimitRows> rows;   // the run's answers to the limits' tests, if given
    bool groupsOfRun = false;          // the groups are the run's own, in order: rows answers them too

    // What the enumeration asks again and again of one candidate, asked once: the tests are pure,
    // and each table entry is filled when the candidate's inclusion is first tried.
    struct Known {
        std::int64_t credit = 0;    // the candidate's credit (read at the start)
        signed char admitted = -1;  // admit, or -1 not yet asked
        signed char nevers = -1;    // whether it lists courses never to be taken with it, or -1
        bool measured = false;      // the set and group memberships below are filled
        bool mustAtStart = false;   // in the must-do courses at the start
        bool twin = false;          // an earlier candidate has the same key (known from the start)
    };
    mutable std::vector<Known> known;
    mutable std::vector<char> inLimit;  // candidate i, limit l: at i * limits.size() + l
    mutable std::vector<char> inGroup;  // candidate i, group g: at i * groups.size() + g
    std::vector<std::uint64_t> keys;    // the candidates' keys met so far, while prepare finds twins
    // The limits' maxima and minima side by side, for a plain fill's checks (filled by its walk).
    std::vector<std::int64_t> uppers, lowers;

    void prepare() {
        known.assign(cands.size(), Known{});
        inLimit.assign(cands.size() * limits.size(), 0);
        inGroup.assign(cands.size() * groups.size(), 0);
        // Twins by one pass over the keys (a key is only ever a plain course's), in words made
        // room for at once.
        std::uint32_t largest = 0;
        for (const Course& c : cands)
            if (isCourseC(c)) largest = std::max(largest, c->nameKey);
        keys.assign(largest / 64 + 1, 0);
        for (std::size_t i = 0; i < cands.size(); ++i) {
            // The walk reads a candidate's credit at every turn: from here, not from its record.
            known[i].credit = credit(cands[i]);
            if (!isCourseC(cands[i])) continue;
            const std::uint32_t k = cands[i]->nameKey;
            const std::uint64_t bit = std::uint64_t{1} << (k % 64);
            known[i].twin = (keys[k / 64] & bit) != 0;
            keys[k / 64] |= bit;
        }
    }
    bool admitted(std::size_t i) const {
        if (known[i].admitted < 0) known[i].admitted = (*admit)(cands[i]) ? 1 : 0;
        return known[i].admitted != 0;
    }
    // Whether candidate i lists courses never to be taken with it (asked of its record once).
    bool hasNevers(std::size_t i) const {
        if (known[i].nevers < 0) known[i].nevers = nevers(cands[i]).empty() ? 0 : 1;
        return known[i].nevers != 0;
    }
    // Fills the memberships of candidate i.
    const Known& measure(std::size_t i) const {
        Known& k = known[i];
        if (k.measured) return k;
        const Course& x = cands[i];
        const std::size_t n = groups.size();
        if (!groupsOfRun)
            for (std::size_t g = 0; g < n; ++g) inGroup[i * n + g] = groups[g].first(x) ? 1 : 0;
        if (rows) {
            rows->answersOf(x, inLimit.data() + i * limits.size(), groupsOfRun ? inGroup.data() + i * n : nullptr);
        } else {
            for (std::size_t l = 0; l < limits.size(); ++l) inLimit[i * limits.size() + l] = limits[l].limset(x) ? 1 : 0;
        }
        k.mustAtStart = elemCourse(x, mustdo0.list());
        k.measured = true;
        return k;
    }
    bool inLimitAt(std::size_t i, std::size_t l) const { return inLimit[i * limits.size() + l] != 0; }
    bool inGroupAt(std::size_t i, std::size_t g) const { return inGroup[i * groups.size() + g] != 0; }
};
using EnvRef = std::shared_ptr<const Env>;

Courses chosenOf(const Env& env, const AddedRef& added) {
    std::size_t n = 0;
    for (const Added* a = added.get(); a; a = a->next.get()) ++n;
    Courses out;
    out.reserve(env.chosen0.size() + n);
    out.insert(out.end(), env.chosen0.begin(), env.chosen0.end());
    out.resize(env.chosen0.size() + n);
    std::size_t i = out.size();
    for (const Added* a = added.get(); a; a = a->next.get()) out[--i] = a->c;
    return out;
}

// Whether c is among the courses seen before the choice or chosen since (in the frame's chain).
bool isSeen(const Env& env, const Frame& f, const Course& c) {
    if (!isCourseC(c)) return false;
    for (const Added* a = f.added.get(); a; a = a->next.get())
        if (eqCourse(a->c, c)) return true;
    return elemCourse(c, env.seen.list());
}

// The same in a pushed walk: chosen since are those of its list past the starting courses.
bool isSeenPushed(const Env& env, const Courses& chosen, const Course& c) {
    if (!isCourseC(c)) return false;
    for (std::size_t k = env.chosen0.size(); k < chosen.size(); ++k)
        if (eqCourse(chosen[k], c)) return true;
    return elemCourse(c, env.seen.list());
}

// Whether counting x keeps every group below two (count(k): group k's counter). The checks are
// made before anything is copied: most inclusions the walk tries fail them.
template <class CountOf>
bool countAllowsBy(const Env& env, std::size_t groups, CountOf count, std::size_t i) {
    for (std::size_t k = 0; k < groups; ++k)
        if (env.inGroupAt(i, k) && checkedAdd(count(k), 1, "mutex'") >= 2) return false;
    for (std::size_t k = 0; k < groups; ++k)
        if (!env.inGroupAt(i, k) && count(k) >= 2) return false;
    return true;
}

bool countAllows(const Env& env, const Counts& counts, std::size_t i) {
    return countAllowsBy(env, counts.size(), [&counts](std::size_t k) { return counts[k].second; }, i);
}

// With x counted (countAllows said it may be): the new counters, the same ones when no group
// takes x.
CountsRef countWith(const Env& env, const CountsRef& counts, std::size_t i) {
    std::shared_ptr<Counts> copy;
    for (std::size_t k = 0; k < counts->size(); ++k) {
        if (!env.inGroupAt(i, k)) continue;
        if (!copy) copy = std::make_shared<Counts>(*counts);
        ++(*copy)[k].second;
    }
    return copy ? CountsRef(std::move(copy)) : counts;
}

// The limited sets' totals both checks below read: the first n of them.
std::size_t limited(const Env& env, const Sofars& totals) { return std::min(totals.size(), env.limits.size()); }

// The total of limit k with x counted (within: already checked not to overflow).
std::int64_t totalWith(const Env& env, const Sofars& totals, std::size_t i, std::size_t k) {
    return env.inLimitAt(i, k) ? totals[k] + credit(env.cands[i]) : totals[k];
}

// Whether counting x keeps every total within its maximum.
bool within(const Env& env, const Sofars& totals, std::size_t i, const char* context) {
    const std::int64_t c = credit(env.cands[i]);
    for (std::size_t k = 0, n = limited(env, totals); k < n; ++k) {
        std::int64_t s = env.inLimitAt(i, k) ? checkedAdd(totals[k], c, context) : totals[k];
        if (s > env.limits[k].limupper) return false;
    }
    return true;
}

// With x counted (within said it may be): the new totals, the same ones when no limited set
// takes x.
SofarsRef addWithin(const Env& env, const SofarsRef& totals, std::size_t i) {
    const std::size_t n = limited(env, *totals);
    std::size_t k = 0;
    while (k < n && !env.inLimitAt(i, k)) ++k;
    if (k == n) return totals;
    auto copy = std::make_shared<Sofars>(totals->begin(), totals->begin() + static_cast<std::ptrdiff_t>(n));
    for (; k < n; ++k) (*copy)[k] = totalWith(env, *totals, i, k);
    return copy;
}

// Whether the exact fill's totals allow x: every maximum kept with x counted (unless a must-do
// course) and every minimum still reachable with what is left; Unsure when a sum would leave the
// range, which the checked checks must report.
enum class Reach { Yes, No, Unsure };
Reach reachable(const Env& env, const Sofars& s2, std::size_t i, bool inMust, std::int64_t left) {
    const std::int64_t c = credit(env.cands[i]);
    bool fails = false;
    for (std::size_t k = 0, n = limited(env, s2); k < n; ++k) {
        std::int64_t s = s2[k];
        if (!inMust && env.inLimitAt(i, k) && __builtin_add_overflow(s, c, &s)) return Reach::Unsure;
        std::int64_t reach;
        if (__builtin_add_overflow(s, left, &reach)) return Reach::Unsure;
        fails = fails || s > env.limits[k].limupper || reach < env.limits[k].limlower;
    }
    return fails ? Reach::No : Reach::Yes;
}

// The exact fill's checks of x against the totals s2 and the allowance: every maximum kept with x
// counted (unless a must-do course) and every minimum still reachable with what is left (left:
// the allowance with x counted).
bool exactAllows(const Env& env, const Sofars& s2, std::size_t i, bool inMust, std::int64_t allowance,
                 const char* context, std::int64_t& left) {
    left = allowance;
    if (!inMust) left = checkedSub(allowance, credit(env.cands[i]), context);
    const std::size_t n = limited(env, s2);
    // Both checks in one pass while no sum leaves the range (then the order of the checks cannot
    // change the answer); otherwise they run as below, so the same sum fails first.
    switch (reachable(env, s2, i, inMust, left)) {
        case Reach::No:
            return false;
        case Reach::Yes:
            return true;
        case Reach::Unsure:
            break;
    }
    if (inMust) {
        for (std::size_t k = 0; k < n; ++k)
            if (s2[k] > env.limits[k].limupper) return false;
    } else if (!within(env, s2, i, context)) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::int64_t s = inMust ? s2[k] : totalWith(env, s2, i, k);
        if (checkedAdd(s, left, context) < env.limits[k].limlower) return false;
    }
    return true;
}

// The inclusion branch of candidate x from frame f, or nothing when x is not admitted. Every check
// is made before the branch's frame is built.
std::optional<Frame> include(const Env& env, const Frame& f) {
    const std::size_t i = f.idx;
    const Course& x = env.cands[i];
    if (!env.admitted(i)) return std::nullopt;
    for (const Course& nv : nevers(x))
        if (isSeen(env, f, nv)) return std::nullopt;
    const Env::Known& known = env.measure(i);
    if (!countAllows(env, *f.counts, i)) return std::nullopt;
    // The must-do courses lose only courses chosen before x; unless one of them has x's key, x is
    // among them exactly when it was at the start.
    const bool inMust = known.twin ? elemCourse(x, *f.mustdo) : known.mustAtStart;
    const char* context = env.exact ? "csub12" : "csub1";
    std::int64_t left = f.allowance;
    if (!env.exact) {
        if (!within(env, *f.sofars, i, context)) return std::nullopt;
        if (!inMust && !within(env, *f.sofars2, i, context)) return std::nullopt;
    } else {
        if (!exactAllows(env, *f.sofars2, i, inMust, f.allowance, context, left)) return std::nullopt;
    }
    Frame g;
    g.counts = countWith(env, f.counts, i);
    if (!env.exact) {
        g.sofars = addWithin(env, f.sofars, i);
        g.mustdo = f.mustdo;
    } else {
        g.mustdo = inMust ? withoutFirst(*f.mustdo, x) : f.mustdo;
    }
    g.sofars2 = inMust ? f.sofars2 : addWithin(env, f.sofars2, i);
    g.allowance = left;
    g.load = checkedSub(f.load, credit(x), context);
    g.idx = f.idx + 1;
    return g;
}

// The next choice from the current frame (if any) and the stack. Found choices are handed to
// emit, which builds the cell.
template <class T, class Emit>
Seq<T> walk(EnvRef env, std::optional<Frame> current, Stack stack, Emit emit) {
    using S = typename Seq<T>::Step;
    return Seq<T>(typename Seq<T>::Gen([env = std::move(env), current = std::move(current), stack = std::move(stack),
                                        emit]() -> S {
        std::optional<Frame> cur = current;
        Stack st = stack;
        const std::size_t n = env->cands.size();
        for (;;) {
            pollInterrupt();
            if (!cur) {
                if (!st) return S::end();
                cur = st->f;
                st = st->next;
            }
            Frame& f = *cur;
            if (f.load == 0) {
                T result = emit(*env, f, std::int64_t{0});
                return S::yield(std::move(result), walk<T>(env, std::nullopt, st, emit));
            }
            if (f.idx == n) {
                if (!env->exact && f.load > 0 && f.load <= env->allowance) {
                    T result = emit(*env, f, f.load);
                    return S::yield(std::move(result), walk<T>(env, std::nullopt, st, emit));
                }
                cur.reset();
                continue;
            }
            if (f.load < 0) {
                cur.reset();
                continue;
            }
            std::optional<Frame> inc = include(*env, f);
            if (inc) {
                Frame skip = f;
                ++skip.idx;
                auto both = std::make_shared<const Inclusion>(
                    Inclusion{Added{env->cands[f.idx], f.added}, Pending{std::move(skip), st}});
                inc->added = AddedRef(both, &both->added);
                st = Stack(both, &both->skip);
                cur = std::move(inc);
            } else {
                ++f.idx;
            }
        }
    }));
}

// The pushed walk of the exact fills keeps one state of what a frame holds, changed in place on
// the way down and restored on the way back, so trying an inclusion allocates nothing.
struct Live {
    Courses& chosen;                   // the starting courses, then those chosen since
    std::vector<std::int64_t> counts;  // the groups' counters
    Sofars sofars2;
    std::vector<char> mustGone;        // which must-do courses of the start were chosen since
    std::int64_t load = 0;
    std::int64_t allowance = 0;
    // Whether no sum of the checks can leave the range (see plainAllows), and the limit whose
    // check failed last.
    bool plain = false;
    std::size_t hint = 0;
};

// Whether every sum the exact fill's checks can make stays in the range: the candidates' credits,
// the starting totals, the minima and the allowance small, and not too many candidates.
bool plainFill(const Env& env, const Sofars& sofars2, std::int64_t allowance) {
    auto small = [](std::int64_t v) { return v >= -kSmallMagnitude && v <= kSmallMagnitude; };
    if (!creditsFit(env.cands.list()) || !small(allowance)) return false;
    for (std::size_t k = 0, n = limited(env, sofars2); k < n; ++k)
        if (!small(sofars2[k]) || !small(env.limits[k].limlower)) return false;
    return true;
}

// exactAllows of a plain fill: with no sum leaving the range the checks' order cannot change the
// answer, so the limit that failed last, which usually fails for the next candidate too, is
// asked first.
bool plainAllows(const Env& env, Live& s, std::size_t i, bool inMust, std::int64_t& left) {
    const std::int64_t c = env.known[i].credit;
    left = inMust ? s.allowance : s.allowance - c;
    const char* in = env.inLimit.data() + i * env.limits.size();
    const std::int64_t* totals = s.sofars2.data();
    const std::int64_t* up = env.uppers.data();
    const std::int64_t* lo = env.lowers.data();
    auto fails = [&](std::size_t k) {
        const std::int64_t t = !inMust && in[k] ? totals[k] + c : totals[k];
        return t > up[k] || t + left < lo[k];
    };
    const std::size_t n = limited(env, s.sofars2);
    if (s.hint < n && fails(s.hint)) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (k != s.hint && fails(k)) {
            s.hint = k;
            return false;
        }
    return true;
}

// The first must-do course of the start with x's key not chosen since, or the end.
std::size_t mustAt(const Env& env, const Live& s, const Course& x) {
    std::size_t j = 0;
    while (j < env.mustdo0.size() && (s.mustGone[j] || !eqCourse(env.mustdo0[j], x))) ++j;
    return j;
}

// The pushed walk from candidate idx on, each choice handed to each as it is found; false once
// each asks to stop. The checks are include's, in its order, so the same sum fails first.
bool pushExact(const Env& env, Live& s, std::size_t idx, const ChoiceSink& each) {
    const std::size_t n = env.cands.size();
    const std::size_t groups = s.counts.size();
    const auto countOf = [&s](std::size_t k) { return s.counts[k]; };
    for (;; ++idx) {
        pollInterrupt();
        if (s.load == 0) return each(s.chosen);
        if (idx == n || s.load < 0) return true;
        const Course& x = env.cands[idx];
        if (!env.admitted(idx)) continue;
        bool never = false;
        if (env.hasNevers(idx))
            for (const Course& nv : nevers(x))
                if ((never = isSeenPushed(env, s.chosen, nv))) break;
        if (never) continue;
        const Env::Known& known = env.measure(idx);
        if (!countAllowsBy(env, groups, countOf, idx)) continue;
        // A course whose key no must-do course of the start has is never one; else the first of
        // them not chosen since is the one x would take.
        const std::size_t must = known.mustAtStart ? mustAt(env, s, x) : env.mustdo0.size();
        const bool inMust = must < env.mustdo0.size();
        std::int64_t left = 0;
        if (!(s.plain ? plainAllows(env, s, idx, inMust, left)
                      : exactAllows(env, s.sofars2, idx, inMust, s.allowance, "csub12", left)))
            continue;
        const std::int64_t c = known.credit;
        const std::int64_t load = checkedSub(s.load, c, "csub12");

        // Down: x counted everywhere it counts.
        const std::size_t limits = limited(env, s.sofars2);
        for (std::size_t k = 0; k < groups; ++k)
            if (env.inGroupAt(idx, k)) ++s.counts[k];
        if (inMust) s.mustGone[must] = 1;
        else
            for (std::size_t k = 0; k < limits; ++k)
                if (env.inLimitAt(idx, k)) s.sofars2[k] += c;
        const std::int64_t allowance = s.allowance, before = s.load;
        s.allowance = left;
        s.load = load;
        s.chosen.push_back(x);
        const bool go = pushExact(env, s, idx + 1, each);
        // Back: as it was.
        s.chosen.pop_back();
        s.load = before;
        s.allowance = allowance;
        if (inMust) s.mustGone[must] = 0;
        else
            for (std::size_t k = 0; k < limits; ++k)
                if (env.inLimitAt(idx, k)) s.sofars2[k] -= c;
        for (std::size_t k = 0; k < groups; ++k)
            if (env.inGroupAt(idx, k)) --s.counts[k];
        if (!go) return false;
    }
}

}  // namespace

namespace {

// Whether rows can answer the groups as well: the caller says they are the run's, and rows holds
// as many.
bool rowsAnswerGroups(const std::shared_ptr<LimitRows>& rows, bool groupsOfRun, const Counts& counts) {
    return groupsOfRun && rows && rows->groupCount() == counts.size();
}

// The shared state of one enumeration, its tables prepared: with lists of its own.
EnvRef makeEnv(bool exact, Courses chosen, Courses seen, Counts counts, SetLimits limits, const Courses& mustdo,
               CourseSet admit, Courses cands, std::int64_t allowance, std::shared_ptr<LimitRows> rows = nullptr,
               bool groupsOfRun = false) {
    auto env = std::make_shared<Env>();
    env->groupsOfRun = rowsAnswerGroups(rows, groupsOfRun, counts);
    env->rows = std::move(rows);
    env->exact = exact;
    env->chosen0 = Held<Course>::own(std::move(chosen));
    env->seen = Held<Course>::own(std::move(seen));
    env->limits = Held<SetLimit>::own(std::move(limits));
    env->admit = std::make_shared<const CourseSet>(std::move(admit));
    env->cands = Held<Course>::own(std::move(cands));
    env->allowance = allowance;
    env->groups = Held<MutexCount>::own(std::move(counts));
    env->mustdo0 = Held<Course>::own(mustdo);
    env->prepare();
    return env;
}

// The frame of the empty choice.
Frame startFrame(Counts counts, Sofars sofars2, Courses mustdo, std::int64_t load, std::int64_t allowance) {
    Frame f;
    f.counts = std::make_shared<const Counts>(std::move(counts));
    f.sofars2 = std::make_shared<const Sofars>(std::move(sofars2));
    f.mustdo = std::make_shared<const Courses>(std::move(mustdo));
    f.load = load;
    f.allowance = allowance;
    return f;
}

}  // namespace

Seq<Choice1> csub1(Courses chosen, Courses seen, Counts counts, Sofars sofars, SetLimits limits, Sofars sofars2,
                   Courses mustdo, std::int64_t load, CourseSet admit, Courses cands, std::int64_t allowance) {
    EnvRef env = makeEnv(false, std::move(chosen), std::move(seen), counts, std::move(limits), mustdo,
                         std::move(admit), std::move(cands), allowance);
    Frame f = startFrame(std::move(counts), std::move(sofars2), std::move(mustdo), load, allowance);
    f.sofars = std::make_shared<const Sofars>(std::move(sofars));
    auto emit = [](const Env& e, const Frame& fr, std::int64_t leftover) {
        return Choice1{chosenOf(e, fr.added), leftover};
    };
    return walk<Choice1>(std::move(env), std::move(f), nullptr, emit);
}

Seq<Courses> csub12(Courses chosen, Courses seen, Counts counts, SetLimits limits, Sofars sofars2, Courses mustdo,
                    std::int64_t load, CourseSet admit, Courses cands, std::int64_t allowance,
                    std::shared_ptr<LimitRows> rows, bool groupsOfRun) {
    // The allowance of the second phase is a frame's own: it shrinks as courses are chosen.
    EnvRef env = makeEnv(true, std::move(chosen), std::move(seen), counts, std::move(limits), mustdo,
                         std::move(admit), std::move(cands), 0, std::move(rows), groupsOfRun);
    Frame f = startFrame(std::move(counts), std::move(sofars2), std::move(mustdo), load, allowance);
    auto emit = [](const Env& e, const Frame& fr, std::int64_t) { return chosenOf(e, fr.added); };
    return walk<Courses>(std::move(env), std::move(f), nullptr, emit);
}

namespace {

// The working lists of one pushed fill, kept for the next fill once it ends: a count makes tens of
// thousands of fills, each of which would otherwise allocate them afresh. Fills nest (a choice's
// consumer may fill the term below), so each depth of nesting has lists of its own.
struct FillLists {
    std::vector<Env::Known> known;
    std::vector<char> inLimit, inGroup;
    std::vector<std::uint64_t> keys;
    std::vector<std::int64_t> uppers, lowers;
    Courses chosen0, chosen;
    Sofars sofars2;
    std::vector<char> mustGone;
    std::vector<std::int64_t> counts;
};

// The lists of the fill at the current depth, lent to env and s while it runs and taken back when
// it ends, however it ends.
class LentLists {
public:
    LentLists(Env& env, Live& s) : env_(env), s_(s) {
        if (used_ == spare_.size()) spare_.push_back(std::make_unique<FillLists>());
        lists_ = spare_[used_++].get();
        swapAll();
    }
    ~LentLists() {
        swapAll();
        // The room is kept, the courses are not: a kept list holds no record alive.
        lists_->chosen0.clear();
        lists_->chosen.clear();
        --used_;
    }
    LentLists(const LentLists&) = delete;
    LentLists& operator=(const LentLists&) = delete;
    Courses& chosen0() { return lists_->chosen0; }

private:
    void swapAll() {
        env_.known.swap(lists_->known);
        env_.inLimit.swap(lists_->inLimit);
        env_.inGroup.swap(lists_->inGroup);
        env_.keys.swap(lists_->keys);
        env_.uppers.swap(lists_->uppers);
        env_.lowers.swap(lists_->lowers);
        s_.chosen.swap(lists_->chosen);
        s_.sofars2.swap(lists_->sofars2);
        s_.mustGone.swap(lists_->mustGone);
        s_.counts.swap(lists_->counts);
    }
    static thread_local std::vector<std::unique_ptr<FillLists>> spare_;
    static thread_local std::size_t used_;
    Env& env_;
    Live& s_;
    FillLists* lists_;
};
thread_local std::vector<std::unique_ptr<FillLists>> LentLists::spare_;
thread_local std::size_t LentLists::used_ = 0;

}  // namespace

bool csub12Each(const Courses& chosen, const Courses& seen, const Counts& counts, const SetLimits& limits,
                const Sofars& sofars2, const Courses& mustdo, std::int64_t load, const CourseSet& admit,
                const Courses& cands, std::int64_t allowance, std::shared_ptr<LimitRows> rows,
                const ChoiceSink& each, bool groupsOfRun) {
    // The walk ends before this call does: it reads the caller's lists, copying none.
    Env env;
    Courses walked;
    Live s{walked, {}, {}, {}, load, allowance};
    LentLists lent(env, s);
    env.groupsOfRun = rowsAnswerGroups(rows, groupsOfRun, counts);
    env.rows = std::move(rows);
    env.exact = true;
    // The walk adds to its own list of the chosen courses: the starting ones, then its choices.
    lent.chosen0().assign(chosen.begin(), chosen.end());
    env.chosen0 = Held<Course>::borrow(lent.chosen0());
    env.seen = Held<Course>::borrow(seen);
    env.limits = Held<SetLimit>::borrow(limits);
    env.admit = std::shared_ptr<const CourseSet>(std::shared_ptr<const void>(), &admit);
    env.cands = Held<Course>::borrow(cands);
    env.groups = Held<MutexCount>::borrow(counts);
    env.mustdo0 = Held<Course>::borrow(mustdo);
    env.prepare();
    s.chosen.assign(chosen.begin(), chosen.end());
    s.sofars2.assign(sofars2.begin(), sofars2.end());
    s.mustGone.assign(mustdo.size(), 0);
    s.counts.clear();
    for (const MutexCount& m : counts) s.counts.push_back(m.second);
    s.plain = plainFill(env, s.sofars2, allowance);
    if (s.plain) {
        env.uppers.clear();
        env.lowers.clear();
        for (const SetLimit& l : limits) {
            env.uppers.push_back(l.limupper);
            env.lowers.push_back(l.limlower);
        }
    }
    return pushExact(env, s, 0, each);
}

}  // namespace vt
