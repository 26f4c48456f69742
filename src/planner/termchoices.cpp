#include "planner/termchoices.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/checked.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "core/lazy.h"
#include "planner/rules.h"
#include "planner/setcredit.h"

namespace vt {

bool PlanFacts::has(const Course& c) const {
    if (!isCourseC(c)) return false;
    const std::uint32_t k = c->nameKey;
    return k / 64 < keys_.size() && ((keys_[k / 64] >> (k % 64)) & 1u);
}

bool PlanFacts::clashes(const Courses& term) const {
    for (const Course& t : term) {
        if (isBlockC(t)) {
            for (const Course& e : t->exempts)
                if (has(e)) return true;
        } else if (has(t)) {
            return true;
        }
    }
    return false;
}

void PlanFacts::add(const Courses& incompatibles) {
    for (const Course& y : incompatibles) {
        if (!isCourseC(y)) continue;
        const std::uint32_t k = y->nameKey;
        if (keys_.size() <= k / 64) keys_.resize(k / 64 + 1, 0);
        keys_[k / 64] |= std::uint64_t{1} << (k % 64);
    }
    ++read_;
}

bool finalTermOk(const Courses& planCourses, const Courses& term, PlanFacts* facts, const TakenKeys* planKeys) {
    auto incompatibleWithEarlier = [&](const Course& c) {
        const Courses& ci = incs(c);
        if (ci.empty()) return false;
        if (planKeys) {
            // A plan course (or a block's basis course) is among c's incompatibles exactly when
            // one of them has its key; c's list, read above, is all the plan's scan would read.
            for (const Course& y : ci)
                if (planKeys->has(y)) return true;
        } else {
            for (const Course& x : planCourses)
                if (elemInc(x, c)) return true;
        }
        for (const Course& x : term)
            if (elemInc(x, c)) return true;
        return false;
    };
    for (const Course& c : term) {
        if (!eachPC2(planCourses, term, pcs(c), planKeys)) return false;
        if (incompatibleWithEarlier(c)) return false;
    }
    if (!term.empty()) {
        // The plan's courses in order: those whose incompatibles are already read all at once,
        // each of the rest as the plain test asks it (its incompatibles read, then kept).
        std::size_t i = 0;
        if (facts) {
            if (facts->clashes(term)) return false;
            i = facts->read();
        }
        for (; i < planCourses.size(); ++i) {
            const Course& x = planCourses[i];
            if (elemsInc(term, x)) return false;
            if (facts) facts->add(incs(x));
        }
    }
    for (const Course& x : term)
        if (elemsInc(term, x)) return false;
    return true;
}

namespace {
// The plan's courses are looked up by key: every course of the pool asks about them.
bool candidate(const HP& hp, const Course& c, const When& term, const TakenKeys& planKeys,
               const Courses& planCourses) {
    pollInterrupt();
    return offered(hp, c, term) && eachP(planKeys, planCourses, pcs(c));
}
}  // namespace

Courses termCandidates(const HP& hp, const Courses& available, const When& term, const Courses& planCourses) {
    const TakenKeys planKeys(planCourses);
    Courses out;
    for (const Course& c : available)
        if (candidate(hp, c, term, planKeys, planCourses)) out.push_back(c);
    return out;
}

bool PrereqMemo::ask(std::size_t i, const TakenKeys& planKeys, const Courses& planCourses) {
    const std::vector<PC>& clauses = pcs((*pool_)[i]);
    if (kinds_[i] == kUnknown) {
        bool namedOnly = true;
        for (const PC& pc : clauses)
            for (const PCitem& item : pc.pre) namedOnly = namedOnly && item.isNamed();
        if (!namedOnly) {
            kinds_[i] = kAskAgain;
        } else if (eachP(*startKeys_, planCourses, clauses)) {
            kinds_[i] = kMet;
        } else {
            kinds_[i] = kUnmet;
            namedAt_[i].first = static_cast<std::uint32_t>(named_.size());
            for (const PC& pc : clauses)
                for (const PCitem& item : pc.pre)
                    if (isCourseC(item.named())) named_.push_back(item.named()->nameKey);
            namedAt_[i].second = static_cast<std::uint32_t>(named_.size());
        }
    }
    return eachP(planKeys, planCourses, clauses);
}

Courses termCandidates(const HP& hp, const CoursePool& pool, const Courses& excluded, const When& term,
                       const Courses& planCourses, OfferMemo* offers, const TakenKeys* keptKeys, PrereqMemo* prereqs,
                       const TakenKeys* newKeys) {
    const Courses& all = pool.all();
    // The pool's gone marks, with the first remaining copy of each excluded course gone too
    // (markFirstCopies), read a word at a time.
    // (Their room is kept from call to call: the function calls nothing that calls it again.)
    static thread_local std::vector<std::uint64_t> gone;
    gone.assign(pool.goneWords().begin(), pool.goneWords().end());
    auto isGone = [](std::size_t i) { return (gone[i / 64] >> (i % 64)) & 1u; };
    for (const Course& y : excluded) {
        if (!isCourseC(y)) continue;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!isGone(i) && eqCourse(all[i], y)) {
                gone[i / 64] |= std::uint64_t{1} << (i % 64);
                break;
            }
    }
    std::optional<TakenKeys> ownKeys;
    if (!keptKeys) ownKeys.emplace(planCourses);
    const TakenKeys& planKeys = keptKeys ? *keptKeys : *ownKeys;
    std::vector<signed char>* known = offers ? &offers->answersFor(pool.base(), term) : nullptr;
    if (prereqs && (!newKeys || !prereqs->answersFor(pool.base()))) prereqs = nullptr;
    Courses out;
    // Room for every remaining entry at once: most of them are candidates.
    std::size_t remaining = 0;
    for (std::uint64_t w : gone) remaining += static_cast<std::size_t>(__builtin_popcountll(~w));
    out.reserve(std::min(remaining, all.size()));
    // The interrupt is polled once per word of entries: each entry's tests are a few reads.
    for (std::size_t w = 0; w < gone.size(); ++w) {
        pollInterrupt();
        for (std::uint64_t left = ~gone[w]; left; left &= left - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(left));
            if (i >= all.size()) break;
            if (!(known ? OfferMemo::offeredIn(hp, *known, all, i, term) : offered(hp, all[i], term))) continue;
            if (prereqs ? prereqs->met(i, planKeys, planCourses, *newKeys) : eachP(planKeys, planCourses, pcs(all[i])))
                out.push_back(all[i]);
        }
    }
    return out;
}

namespace {

CourseSet notAmong(std::shared_ptr<const Courses> commitments) {
    return [commitments = std::move(commitments)](const Course& x) { return !elemCourse(x, *commitments); };
}

// The inputs of one first-phase call.
struct G1 {
    HPRef hp;
    std::shared_ptr<const Courses> commitments;
    std::int64_t extraUnspec = 0;
    std::int64_t allowance = 0;
    // The plan so far: shared with the call's state, as one list only when a term with courses
    // is checked against it (a long run of terms without courses never builds one per term).
    CoursePath planCourses;
    Lazy<Courses> planFlat;
    Sofars sofars;
    Sofars sofars2;
    Courses mustdo;
    Counts counts;
};
using G1Ref = std::shared_ptr<const G1>;

// What the walk over the loads adds once the call's gate has passed.
struct G1Loads {
    G1Ref in;
    // Computed when a load above 0 is first enumerated: a term that the fixed courses fill asks
    // for no candidates.
    Lazy<Courses> cands;
    std::int64_t lower = 0;
    std::int64_t step = 0;
};
using G1LoadsRef = std::shared_ptr<const G1Loads>;

Seq<Choice1> choicesOfLoad(const G1LoadsRef& w, std::int64_t n) {
    if (n == 0) return Seq<Choice1>::cons(Choice1{Courses{}, 0}, Seq<Choice1>());
    const G1& g = *w->in;
    return csub1(Courses{}, *g.commitments, g.counts, g.sofars, g.hp->setlims, g.sofars2, g.mustdo, n,
                 notAmong(g.commitments), w->cands.force(), g.allowance);
}

// The choices of load n, then those of the loads below it (each started only when reached).
Seq<Seq<Choice1>> loadsFrom(G1LoadsRef w, std::int64_t n) {
    using S = Seq<Seq<Choice1>>::Step;
    return Seq<Seq<Choice1>>(Seq<Seq<Choice1>>::Gen([w = std::move(w), n]() -> S {
        if (n < w->lower) return S::end();
        Seq<Choice1> these = Seq<Choice1>::defer([w, n] { return choicesOfLoad(w, n); });
        if (n == 0) return S::yield(std::move(these), Seq<Seq<Choice1>>());
        return S::yield(std::move(these), loadsFrom(w, n - w->step));
    }));
}

}  // namespace

Seq<Choice1> g1semsH(HPRef hp, std::pair<Courses, std::int64_t> availableAllowance,
                     std::tuple<Courses, std::int64_t, std::int64_t> fixed, When term, CoursePath planCourses,
                     std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                     std::int64_t mustdoCredit, Counts counts) {
    auto commitments = std::make_shared<const Courses>(std::move(std::get<0>(fixed)));
    Lazy<Courses> planFlat([planCourses] { return planCourses.flat(); });
    G1Ref in = std::make_shared<const G1>(G1{std::move(hp), std::move(commitments), std::get<1>(fixed),
                                             availableAllowance.second, std::move(planCourses), std::move(planFlat),
                                             std::move(sofars), std::move(sofars2), std::move(mustdo),
                                             std::move(counts)});
    const std::int64_t extraLoad = std::get<2>(fixed);
    auto available = std::make_shared<const Courses>(std::move(availableAllowance.first));

    return Seq<Choice1>::defer([in, available, term = std::move(term), planCredit, mustdoCredit,
                                extraLoad]() -> Seq<Choice1> {
        const HP& h = *in->hp;
        const std::int64_t R = checkedSub(h.totalC, planCredit, "g1semsH");
        if (mustdoCredit > R) return Seq<Choice1>();
        if (!xcouldok(false, R, h.setlims, in->sofars)) return Seq<Choice1>();

        std::int64_t F = checkedAdd(credits(*in->commitments), in->extraUnspec, "g1semsH");
        F = checkedAdd(F, extraLoad, "g1semsH");
        const std::int64_t U = std::max<std::int64_t>(0, std::min(checkedSub(h.creditPerSem, F, "g1semsH"), R));
        const std::int64_t L = std::max<std::int64_t>(0, std::min(checkedSub(h.minCPS, F, "g1semsH"), R));
        if (U < L) return Seq<Choice1>();
        // Only a walk that has to step down from a positive load would never end.
        if (h.creditDelta <= 0 && U > 0)
            throw Fatal("creditDelta must be positive in g1semsH, got " + std::to_string(h.creditDelta));

        Lazy<Courses> cands([in, available, term] {
            return termCandidates(*in->hp, *available, term, in->planCourses.flat());
        });
        auto loads = std::make_shared<const G1Loads>(G1Loads{in, std::move(cands), L, h.creditDelta});

        Seq<Choice1> choices = concatAll(loadsFrom(std::move(loads), U));
        return filterMap(std::move(choices), [in](const Choice1& c) -> std::optional<Choice1> {
            Choice1 a{concatCourses(*in->commitments, c.first), checkedAdd(c.second, in->extraUnspec, "g1semsH")};
            // A term without courses breaks no rule (finalTermOk holds for it whatever the plan).
            if (!a.first.empty() && !finalTermOk(in->planFlat.force(), a.first)) return std::nullopt;
            return a;
        });
    });
}

struct FinalFill::Inputs {
    HPRef hp;
    std::int64_t load;
    Lazy<Courses> cands;
    std::shared_ptr<const Courses> commitments;
    PlanSoFar plan;
    std::int64_t planCredit;
    Sofars sofars, sofars2;
    Courses mustdo;
    Counts counts;
    std::shared_ptr<LimitRows> rows;
    bool groupsOfRun;  // counts' tests are the run's incompatibility groups, in order
    // What finalTermOk learns of the plan's courses, for the next alternative; their keys, when
    // the plan came without them, are made with the first alternative.
    mutable PlanFacts planKnown;
    mutable std::optional<TakenKeys> ownKeys;

    // Whether the term can be filled at all; the allowance of courses outside mustdo.
    bool open(std::int64_t& allowance) const {
        const HP& h = *hp;
        const std::int64_t R = checkedSub(h.totalC, planCredit, "g12sems");
        allowance = checkedSub(R, credits(mustdo), "g12sems");
        if (!xcouldok(true, R, h.setlims, sofars)) return false;
        return xcouldok(true, allowance, h.setlims, sofars2);
    }
    std::shared_ptr<LimitRows> rowsFor() const { return rows && rows->answersFor(hp->setlims) ? rows : nullptr; }
    // The alternative of an exact fill c: the commitments followed by c, if the final test passes.
    bool alternative(const Courses& c, Courses& t) const {
        t.assign(commitments->begin(), commitments->end());
        t.insert(t.end(), c.begin(), c.end());
        const TakenKeys* keys = plan.keys.get();
        if (!keys) {
            if (!ownKeys) ownKeys.emplace(*plan.courses);
            keys = &*ownKeys;
        }
        return finalTermOk(*plan.courses, t, &planKnown, keys);
    }
};

FinalFill::FinalFill(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments, Courses planCourses,
                     std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo, Counts counts,
                     std::shared_ptr<LimitRows> rows)
    : FinalFill(std::move(hp), load, std::move(candidates), std::move(commitments),
                PlanSoFar{std::make_shared<const Courses>(std::move(planCourses)), nullptr, nullptr}, planCredit,
                std::move(sofars), std::move(sofars2), std::move(mustdo), std::move(counts), std::move(rows)) {}

namespace {
// The facts a fill starts from: those learned of a start of its plan, if given.
PlanFacts seedFacts(const PlanSoFar& plan) {
    if (plan.facts && plan.facts->read() <= plan.courses->size()) return *plan.facts;
    return PlanFacts{};
}
}  // namespace

FinalFill::FinalFill(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments, PlanSoFar plan,
                     std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo, Counts counts,
                     std::shared_ptr<LimitRows> rows, bool groupsOfRun) {
    PlanFacts seed = seedFacts(plan);
    in_ = std::make_shared<const Inputs>(Inputs{std::move(hp), load, std::move(candidates),
                                                std::make_shared<const Courses>(std::move(commitments)),
                                                std::move(plan), planCredit, std::move(sofars), std::move(sofars2),
                                                std::move(mustdo), std::move(counts), std::move(rows), groupsOfRun,
                                                std::move(seed), {}});
}

std::shared_ptr<const PlanFacts> FinalFill::planFacts() const {
    return std::shared_ptr<const PlanFacts>(in_, &in_->planKnown);
}

Seq<Courses> FinalFill::choices() const {
    return Seq<Courses>::defer([g = in_]() -> Seq<Courses> {
        std::int64_t allowance = 0;
        if (!g->open(allowance)) return Seq<Courses>();
        Seq<Courses> choices = g->load <= 0
                                   ? Seq<Courses>::cons(Courses{}, Seq<Courses>())
                                   : csub12(Courses{}, *g->commitments, g->counts, g->hp->setlims, g->sofars2,
                                            g->mustdo, g->load, notAmong(g->commitments), g->cands.force(),
                                            allowance, g->rowsFor(), g->groupsOfRun);
        return filterMap(std::move(choices), [g](const Courses& c) -> std::optional<Courses> {
            Courses t;
            if (!g->alternative(c, t)) return std::nullopt;
            return t;
        });
    });
}

bool FinalFill::each(const ChoiceSink& f) const {
    const Inputs& g = *in_;
    std::int64_t allowance = 0;
    if (!g.open(allowance)) return true;
    Courses t;
    auto pass = [&g, &t, &f](const Courses& c) { return !g.alternative(c, t) || f(t); };
    if (g.load <= 0) return pass(Courses{});
    return csub12Each(Courses{}, *g.commitments, g.counts, g.hp->setlims, g.sofars2, g.mustdo, g.load,
                      notAmong(g.commitments), g.cands.force(), allowance, g.rowsFor(), pass, g.groupsOfRun);
}

Seq<Courses> g12semsOver(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments,
                         Courses planCourses, std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                         Counts counts, std::shared_ptr<LimitRows> rows) {
    return FinalFill(std::move(hp), load, std::move(candidates), std::move(commitments), std::move(planCourses),
                     planCredit, std::move(sofars), std::move(sofars2), std::move(mustdo), std::move(counts),
                     std::move(rows))
        .choices();
}

Seq<Courses> g12sems(HPRef hp, std::int64_t load, Courses available, Courses commitments, When term,
                     Courses planCourses, std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                     Counts counts) {
    Lazy<Courses> cands([hp, available = std::move(available), term = std::move(term), planCourses]() {
        return termCandidates(*hp, available, term, planCourses);
    });
    return g12semsOver(std::move(hp), load, std::move(cands), std::move(commitments), std::move(planCourses),
                       planCredit, std::move(sofars), std::move(sofars2), std::move(mustdo), std::move(counts));
}

}  // namespace vt
