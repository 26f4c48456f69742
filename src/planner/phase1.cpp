/*
 * Grows the tree of partial study plans one term at a time, on demand. g1plantsH packs its
 * arguments into a shared state, and forcing the list from g1level passes that state through gate,
 * whose verdict becomes a single bad node, a single end node or, through expand, one node per term
 * choice. A choice node holds a lazy successor state from nextCall; forcing its children runs
 * g1kids on that state, the same cycle one term deeper with futile nodes filtered out. A shared
 * state stays unchanged except for the answer g1EndsPlan keeps in it.
 */
#include "planner/phase1.h"

#include <algorithm>
#include <tuple>

#include "catalogue/elements.h"
#include "catalogue/helpers.h"
#include "core/checked.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "planner/termchoices.h"

namespace vt {

// ---- the primary phase --------------------------------------------------------------------------

namespace {

constexpr const char* kWhere = "g1plantsH";


PPlants single(PPlant p) { return PPlants::cons(std::move(p), PPlants()); }

// The inputs of the next term's call below the term choice (cs, k), computed when first needed.
Lazy<G1StateRef> nextCall(const G1StateRef& call, const Courses& cs, std::int64_t k) {
    // The captures are copies because the state may be built long after expand has returned; call
    // keeps the parent state alive until then.
    return lazy([call, cs, k]() -> G1StateRef {
        const G1State& c = *call;
        const SetLimits& lims = c.hp->setlims;
        auto next = std::make_shared<G1State>();
        next->hp = c.hp;
        next->opts = c.opts;
        next->prioverse = remincs(c.prioverse, cs);
        // The allowance may drop below zero here; the fifth test of the next call's gate rejects
        // that, unless an earlier test decides first.
        next->secAllowance = checkedSub(c.secAllowance, k, kWhere);
        next->choiceSems = c.choiceSems.rest();
        Courses term = cs;
        term.push_back(Dummy("", "", k, Lazy<Courses>(Courses{})));
        next->prior1 = c.prior1.then(term);
        next->lastCourses = cs;
        // Unspecified credit counts towards the total like chosen courses: with 48 so far, courses
        // worth 18 and k = 6, the next term starts at 72.
        next->creditSoFar = checkedAdd(checkedAdd(c.creditSoFar, credits(cs), kWhere), k, kWhere);
        std::tie(next->xsofars, next->ruleSofars) =
            xsofarsppBoth(c.xsofars, c.ruleSofars, lims, cs, c.gen1Commitments);
        next->sem = nsy(c.hp->semseq, c.sem);
        next->semsLeft = c.semsLeft - 1;
        next->gen1Commitments = diffCourses(c.gen1Commitments, cs);
        // The commitments this term met are those missing from the new list: from A and B at 6
        // credits each, choosing A leaves B and takes 6 off commitCredit.
        std::int64_t scheduledCredit = credits(diffCourses(c.gen1Commitments, next->gen1Commitments));
        next->commitCredit = checkedSub(c.commitCredit, scheduledCredit, kWhere);
        return next;
    });
}

// The term choices of the call as nodes, in the order of the choices.
PPlants expand(const G1StateRef& call, const Courses& termCourses, const Courses& nextsDue, const Courses& uchoice,
               const Courses& uchoice1, const Counts& uchoiceMutex) {
    const G1State& c = *call;
    const SetLimits& lims = c.hp->setlims;
    std::int64_t nullCredit = 0;
    for (const Course& t : termCourses)
        if (isNullC(t)) nullCredit = checkedAdd(nullCredit, credit(t), kWhere);
    std::int64_t uchoice1Credit = credits(uchoice1);
    // Credit of the fixed courses that are neither primary nor null: 24 fixed, 12 primary and 6
    // null leave 6. Null credit is summed over termCourses, before duplicates are dropped, so the
    // difference is held at zero or above.
    std::int64_t uchoice2Credit =
        std::max<std::int64_t>(0, checkedSub(checkedSub(credits(uchoice), uchoice1Credit, kWhere), nullCredit, kWhere));

    // These counts already include the primary fixed courses and go only to g1semsH; nextCall
    // starts again from the call's own counts and adds the whole choice once.
    auto [sofars, ruleSofars] = xsofarsppBoth(c.xsofars, c.ruleSofars, lims, uchoice1, c.gen1Commitments);
    Seq<Choice1> choices = g1semsH(
        c.hp, {diffCourses(c.prioverse, nextsDue), c.secAllowance}, {uchoice1, uchoice2Credit, nullCredit}, c.sem,
        c.prior1, checkedAdd(checkedAdd(c.creditSoFar, uchoice1Credit, kWhere), uchoice2Credit, kWhere),
        std::move(sofars), std::move(ruleSofars), c.gen1Commitments, c.commitCredit, uchoiceMutex);

    // Every alternative of the term carries the same label: the shortfall of the priority sets
    // before this term.
    Lazy<std::string> label;
    if (c.opts(Options::Debug))
        label = lazy([call]() -> std::string {
            const G1State& cc = *call;
            return "Priority Sets: " + showIntList(phase::shortfalls(prionamed(*cc.hp), cc.hp->setlims, cc.xsofars));
        });

    // The children and the node itself refer to the same lazy state, so neither needs a successor
    // of its own.
    return map(std::move(choices), [call, label](const Choice1& ch) {
        Lazy<G1StateRef> next = nextCall(call, ch.first, ch.second);
        return mkPPlant(label, ch.first, ch.second, PPlants::defer([next] { return g1kids(next.force()); }), next);
    });
}

// What the seven tests make of a call, in order; the first that holds decides. The fixed
// courses of the term are kept for the expansion.
struct Gate {
    // Expand is the default, so gate returns its result as it stands when another term is allowed.
    enum Kind { Bad, End, Expand } kind = Expand;
    std::string reason;  // of a bad node
    Courses termCourses, nextsDue, uchoice, uchoice1;
    Counts uchoiceMutex;
};

Gate gate(const G1State& c) {
    const HP& hp = *c.hp;
    Gate g;
    auto bad = [&g](std::string why) -> Gate {
        g.kind = Gate::Bad;
        g.reason = std::move(why);
        // g is captured by reference, so without the move this would copy it. It empties the
        // caller's g, hence each use of bad is itself a return.
        return std::move(g);
    };

    g.termCourses = c.choiceSems.firstCourses();
    g.nextsDue = concatOf(nexts, c.lastCourses);
    g.uchoice = nubCourses(concatCourses(g.termCourses, g.nextsDue));
    g.uchoiceMutex = mutexsp(mutex0(hp), g.uchoice);

    // 1. Two fixed courses of one incompatibility group.
    if (!mutexok(g.uchoiceMutex)) return bad(g1reason::kMutex);

    g.uchoice1 = priosfrom(hp, g.uchoice);
    // 2. A primary fixed course not offered in the term.
    for (const Course& u : g.uchoice1)
        if (!offered(hp, u, c.sem)) return bad(g1reason::kNotScheduled + showWhen(c.sem));
    // 3. A primary fixed course already done, over a set maximum, or without its prerequisites.
    if (!g.uchoice1.empty()) {
        // The path is flattened once for all the fixed courses, and not at all when there are none
        // to test.
        const Courses prior1 = c.prior1.flat();
        for (const Course& u : g.uchoice1)
            if (elemCourse(u, prior1) || !xnextok(u, hp.setlims, c.xsofars) || !eachP(prior1, pcs(u)))
                return bad(g1reason::kInadmissible);
    }

    // 4. The credit total is reached.
    if (c.creditSoFar >= hp.totalC) {
        std::int64_t shortfall = phase::sum(phase::shortfalls(prionamed(hp), hp.setlims, c.xsofars), kWhere);
        if (shortfall > 0) return bad(g1reason::kPrioritiesUndone);
        if (!c.gen1Commitments.empty()) return bad(g1reason::kCommitments);
        g.kind = Gate::End;
        return g;
    }
    // 5. More credit left unspecified than the final phase can fill.
    if (c.secAllowance < 0) return bad(g1reason::kAllowance);
    // 6. Another term is allowed.
    if (c.semsLeft > 0) return g;
    // 7. Out of terms.
    return bad(g1reason::kDuration);
}

PPlants outcome(const G1StateRef& call) {
    const G1State& c = *call;
    Gate g = gate(c);
    switch (g.kind) {
        case Gate::Bad:
            return single(mkBadPPlant(std::move(g.reason)));
        case Gate::End: {
            const HP& hp = *c.hp;
            SetCredits sets;
            // Limits and counts are paired by position; the shorter list sets the length, so
            // neither is read past its end.
            std::size_t n = std::min(hp.setlims.size(), c.xsofars.size());
            for (std::size_t i = 0; i < n; ++i) sets.emplace_back(hp.setlims[i].limname, c.xsofars[i]);
            return single(mkEndPPlant(c.creditSoFar, std::move(sets)));
        }
        case Gate::Expand:
            break;
    }
    return expand(call, g.termCourses, g.nextsDue, g.uchoice, g.uchoice1, g.uchoiceMutex);
}

}  // namespace

bool g1EndsPlan(const G1State& s) {
    // A negative value means not asked yet. A no is kept as 0, so gate runs once per state either
    // way; if it throws, nothing is kept and the next caller asks again.
    if (s.endsPlan.value < 0) s.endsPlan.value = gate(s).kind == Gate::End ? 1 : 0;
    return s.endsPlan.value != 0;
}

PPlants g1level(const G1StateRef& s) {
    return PPlants::defer([s]() { return outcome(s); });
}

PPlants g1kids(const G1StateRef& s) {
    PPlants kept = filter(g1level(s), [](const PPlant& p) { return !futilePP(p); });
    // The debug test comes first because isEmpty forces the search for a surviving child; other
    // runs leave the list unforced here.
    if (s->opts(Options::Debug) && kept.isEmpty()) return single(mkBadPPlant(g1reason::kNoSubPPs));
    return kept;
}

PPlants g1plantsH(HPRef hp, OptionSet opts, std::pair<Courses, std::int64_t> pool, ChoiceSems choiceSems,
                  Courses prior1, Courses lastCourses, std::int64_t creditSoFar, Sofars xsofars, Sofars ruleSofars,
                  When sem, std::int64_t semsLeft, Courses gen1Commitments, std::int64_t commitCredit) {
    auto call = std::make_shared<G1State>();
    call->hp = std::move(hp);
    call->opts = opts;
    call->prioverse = std::move(pool.first);
    call->secAllowance = pool.second;
    call->choiceSems = std::move(choiceSems);
    call->prior1 = std::move(prior1);
    call->lastCourses = std::move(lastCourses);
    call->creditSoFar = creditSoFar;
    call->xsofars = std::move(xsofars);
    call->ruleSofars = std::move(ruleSofars);
    call->sem = std::move(sem);
    call->semsLeft = semsLeft;
    call->gen1Commitments = std::move(gen1Commitments);
    call->commitCredit = commitCredit;
    // Returns the unfiltered level, not g1kids, so abandoned branches of the outermost term stay
    // visible to the caller.
    return g1level(std::move(call));
}

}  // namespace vt
