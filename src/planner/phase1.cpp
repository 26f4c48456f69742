#include "planner/phase1.h"

#include <algorithm>
#include <tuple>

#include "catalogue/elements.h"
#include "catalogue/helpers.h"
#include "core/checked.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "planner/terms.h"

namespace vt {

// ---- ChoiceSems ---------------------------------------------------------------------------------

const ChoiceSems::Term& ChoiceSems::first() const {
    static const Term kNone;
    return empty() ? kNone : (*terms_)[from_];
}

ChoiceSems ChoiceSems::rest() const {
    if (empty()) return *this;
    ChoiceSems r = *this;
    ++r.from_;
    return r;
}

Courses ChoiceSems::firstCourses() const {
    Courses out;
    for (const CourseOrTest& e : first())
        if (e.isCourse()) out.push_back(e.course());
    return out;
}

std::vector<CourseSet> ChoiceSems::firstSets() const {
    std::vector<CourseSet> out;
    for (const CourseOrTest& e : first())
        if (!e.isCourse()) out.push_back(e.test());
    return out;
}

// ---- shared helpers -----------------------------------------------------------------------------

namespace phase {

std::vector<LimitSofar> limitSofars(const SetLimits& lims, const Sofars& sofars) {
    std::vector<LimitSofar> out;
    std::size_t n = std::min(lims.size(), sofars.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.emplace_back(lims[i], sofars[i]);
    return out;
}

std::vector<std::int64_t> shortfalls(const std::vector<std::string>& names, const SetLimits& lims,
                                     const Sofars& sofars) {
    return tdiffsets(names, limitSofars(lims, sofars)).toVector();
}

std::int64_t sum(const std::vector<std::int64_t>& xs, const char* context) {
    std::int64_t s = 0;
    for (std::int64_t x : xs) s = checkedAdd(s, x, context);
    return s;
}

}  // namespace phase

// ---- the primary phase --------------------------------------------------------------------------

namespace {

constexpr const char* kWhere = "g1plantsH";

// The state of one call, shared by the nodes it builds and by their children's calls.
struct G1Call {
    HPRef hp;
    OptionSet opts;
    Courses prioverse;
    std::int64_t secAllowance = 0;
    ChoiceSems choiceSems;
    Courses prior1;
    Courses lastCourses;
    std::int64_t creditSoFar = 0;
    Sofars xsofars;
    Sofars ruleSofars;
    When sem;
    std::int64_t semsLeft = 0;
    Courses gen1Commitments;
    std::int64_t commitCredit = 0;
};
using G1CallRef = std::shared_ptr<const G1Call>;

PPlants single(PPlant p) { return PPlants::cons(std::move(p), PPlants()); }

// The children of the node built for the term choice (cs, k): the next term's alternatives
// without the futile ones, or the marker of a dead end in debug runs.
PPlants nodeKids(const G1CallRef& call, const Courses& cs, std::int64_t k) {
    return PPlants::defer([call, cs, k]() -> PPlants {
        const G1Call& c = *call;
        const SetLimits& lims = c.hp->setlims;
        Courses prior = c.prior1;
        prior.reserve(prior.size() + cs.size() + 1);
        prior.insert(prior.end(), cs.begin(), cs.end());
        prior.push_back(Dummy("", "", k, Lazy<Courses>(Courses{})));
        Courses commitsLeft = diffCourses(c.gen1Commitments, cs);
        std::int64_t scheduledCredit = credits(diffCourses(c.gen1Commitments, commitsLeft));
        PPlants next = g1plantsH(
            c.hp, c.opts, {remincs(c.prioverse, cs), checkedSub(c.secAllowance, k, kWhere)}, c.choiceSems.rest(),
            std::move(prior), cs, checkedAdd(checkedAdd(c.creditSoFar, credits(cs), kWhere), k, kWhere),
            xsofarspp(c.xsofars, lims, cs), xsofarspp(c.ruleSofars, lims, diffCourses(cs, c.gen1Commitments)),
            nsy(c.hp->semseq, c.sem), c.semsLeft - 1, std::move(commitsLeft),
            checkedSub(c.commitCredit, scheduledCredit, kWhere));
        PPlants kept = filter(std::move(next), [](const PPlant& p) { return !futilePP(p); });
        if (c.opts(Options::Debug) && kept.isEmpty()) return single(mkBadPPlant(g1reason::kNoSubPPs));
        return kept;
    });
}

// The term choices of the call as nodes, in the order of the choices.
PPlants expand(const G1CallRef& call, const Courses& termCourses, const Courses& nextsDue, const Courses& uchoice,
               const Courses& uchoice1, const Counts& uchoiceMutex) {
    const G1Call& c = *call;
    const SetLimits& lims = c.hp->setlims;
    std::int64_t nullCredit = 0;
    for (const Course& t : termCourses)
        if (isNullC(t)) nullCredit = checkedAdd(nullCredit, credit(t), kWhere);
    std::int64_t uchoice1Credit = credits(uchoice1);
    std::int64_t uchoice2Credit =
        std::max<std::int64_t>(0, checkedSub(checkedSub(credits(uchoice), uchoice1Credit, kWhere), nullCredit, kWhere));

    Seq<Choice1> choices = g1semsH(
        c.hp, {diffCourses(c.prioverse, nextsDue), c.secAllowance}, {uchoice1, uchoice2Credit, nullCredit}, c.sem,
        c.prior1, checkedAdd(checkedAdd(c.creditSoFar, uchoice1Credit, kWhere), uchoice2Credit, kWhere),
        xsofarspp(c.xsofars, lims, uchoice1), xsofarspp(c.ruleSofars, lims, diffCourses(uchoice1, c.gen1Commitments)),
        c.gen1Commitments, c.commitCredit, uchoiceMutex);

    // Every alternative of the term carries the same label: the shortfall of the priority sets
    // before this term.
    Lazy<std::string> label(std::string{});
    if (c.opts(Options::Debug))
        label = lazy([call]() -> std::string {
            const G1Call& cc = *call;
            return "Priority Sets: " + showIntList(phase::shortfalls(prionamed(*cc.hp), cc.hp->setlims, cc.xsofars));
        });

    return map(std::move(choices), [call, label](const Choice1& ch) {
        return mkPPlant(label, ch.first, ch.second, nodeKids(call, ch.first, ch.second));
    });
}

// The seven tests, in order; the first that holds decides.
PPlants outcome(const G1CallRef& call) {
    const G1Call& c = *call;
    const HP& hp = *c.hp;

    Courses termCourses = c.choiceSems.firstCourses();
    Courses nextsDue = concatOf(nexts, c.lastCourses);
    Courses uchoice = nubCourses(concatCourses(termCourses, nextsDue));
    Counts uchoiceMutex = mutexsp(mutex0(hp), uchoice);

    // 1. Two fixed courses of one incompatibility group.
    if (!mutexok(uchoiceMutex)) return single(mkBadPPlant(g1reason::kMutex));

    Courses uchoice1 = priosfrom(hp, uchoice);
    // 2. A primary fixed course not offered in the term.
    for (const Course& u : uchoice1)
        if (!offered(hp, u, c.sem)) return single(mkBadPPlant(g1reason::kNotScheduled + showWhen(c.sem)));
    // 3. A primary fixed course already done, over a set maximum, or without its prerequisites.
    for (const Course& u : uchoice1)
        if (elemCourse(u, c.prior1) || !xnextok(u, hp.setlims, c.xsofars) || !eachP(c.prior1, pcs(u)))
            return single(mkBadPPlant(g1reason::kInadmissible));

    // 4. The credit total is reached.
    if (c.creditSoFar >= hp.totalC) {
        std::int64_t shortfall = phase::sum(phase::shortfalls(prionamed(hp), hp.setlims, c.xsofars), kWhere);
        if (shortfall > 0) return single(mkBadPPlant(g1reason::kPrioritiesUndone));
        if (!c.gen1Commitments.empty()) return single(mkBadPPlant(g1reason::kCommitments));
        SetCredits sets;
        std::size_t n = std::min(hp.setlims.size(), c.xsofars.size());
        for (std::size_t i = 0; i < n; ++i) sets.emplace_back(hp.setlims[i].limname, c.xsofars[i]);
        return single(mkEndPPlant(c.creditSoFar, std::move(sets)));
    }
    // 5. More credit left unspecified than the final phase can fill.
    if (c.secAllowance < 0) return single(mkBadPPlant(g1reason::kAllowance));
    // 6. Another term is allowed.
    if (c.semsLeft > 0) return expand(call, termCourses, nextsDue, uchoice, uchoice1, uchoiceMutex);
    // 7. Out of terms.
    return single(mkBadPPlant(g1reason::kDuration));
}

}  // namespace

PPlants g1plantsH(HPRef hp, OptionSet opts, std::pair<Courses, std::int64_t> pool, ChoiceSems choiceSems,
                  Courses prior1, Courses lastCourses, std::int64_t creditSoFar, Sofars xsofars, Sofars ruleSofars,
                  When sem, std::int64_t semsLeft, Courses gen1Commitments, std::int64_t commitCredit) {
    auto call = std::make_shared<G1Call>();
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
    G1CallRef ref = std::move(call);
    return PPlants::defer([ref]() { return outcome(ref); });
}

}  // namespace vt
