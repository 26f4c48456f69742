#include "planner/phase2.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/helpers.h"
#include "catalogue/text.h"
#include "core/checked.h"
#include "core/failure.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "planner/termchoices.h"

namespace vt {

// The prescribed-set test asks whether some ordering of the sets finds its members in the
// courses in that order. That holds exactly when the sets can be matched to distinct entries,
// which a bipartite matching decides without trying every ordering.
bool setsCovered(const std::vector<CourseSet>& sets, const Courses& courses) {
    if (sets.empty()) return true;
    if (sets.size() > courses.size()) return false;
    const std::size_t n = sets.size();
    const std::size_t m = courses.size();
    std::vector<std::vector<std::size_t>> fits(n);
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t e = 0; e < m; ++e)
            if (sets[s](courses[e])) fits[s].push_back(e);
    std::vector<std::ptrdiff_t> owner(m, -1);  // entry -> set
    std::vector<char> seen(m);
    // Augmenting paths; the sets are few, so the plain recursion is shallow.
    auto augment = [&](auto&& self, std::size_t s) -> bool {
        for (std::size_t e : fits[s]) {
            if (seen[e]) continue;
            seen[e] = 1;
            if (owner[e] < 0 || self(self, static_cast<std::size_t>(owner[e]))) {
                owner[e] = static_cast<std::ptrdiff_t>(s);
                return true;
            }
        }
        return false;
    };
    for (std::size_t s = 0; s < n; ++s) {
        std::fill(seen.begin(), seen.end(), 0);
        if (!augment(augment, s)) return false;
    }
    return true;
}

namespace {

constexpr const char* kWhere = "g12plants";

// The lists of the level below the child with the courses x: the prescription, the courses so far
// and the last term's.
void nextLists(const G12State& cc, const Courses& x, G12State& s) {
    s.choiceSems = cc.choiceSems.rest();
    s.prior12.assign(cc.prior12.begin(), cc.prior12.end());
    s.prior12.insert(s.prior12.end(), x.begin(), x.end());
    s.lastCourses.assign(x.begin(), x.end());
}
// The rest of its inputs but its pool: totals, term and commitments (what can fail).
// (A state refilled for child after child keeps the run's shared values it already holds.)
template <class T>
void keepShared(std::shared_ptr<T>& to, const std::shared_ptr<T>& from) {
    if (to != from) to = from;
}
// nextSem, when given, keeps the next term for the children of one call: every child's is the same.
// withRule: the rule totals too; a caller that never reads them may leave them out when
// ruleTotalsFit and creditsFit say making them could not fail.
void nextTotals(const G12State& cc, const Courses& x, G12State& s, std::optional<When>* nextSem = nullptr,
                bool withRule = true) {
    keepShared(s.hp, cc.hp);
    s.opts = cc.opts;
    s.creditSoFar = checkedAdd(cc.creditSoFar, credits(x), kWhere);
    if (withRule)
        xsofarsppBothInto(cc.xsofars, cc.ruleSofars, cc.hp->setlims, x, cc.commitments, cc.rows.get(), s.xsofars,
                          s.ruleSofars);
    else
        xsofarsppInto(cc.xsofars, cc.hp->setlims, x, cc.rows.get(), s.xsofars);
    keepShared(s.rows, cc.rows);
    keepShared(s.offers, cc.offers);
    if (!nextSem) {
        s.sem = nsy(cc.hp->semseq, cc.sem);
    } else {
        if (!*nextSem) *nextSem = nsy(cc.hp->semseq, cc.sem);
        s.sem = **nextSem;
    }
    if (cc.commitments.empty()) s.commitments.clear();
    else s.commitments = diffCourses(cc.commitments, x);
}
// The inputs of the level below the child with the courses x.
void childCall(const G12State& cc, const Courses& x, G12State& s, std::optional<When>* nextSem = nullptr) {
    s.secoverse = cc.secoverse.remincs(x);
    nextLists(cc, x, s);
    nextTotals(cc, x, s, nextSem);
}
}  // namespace

// The values of the term, computed once per call and shared by every node of the level.
struct G12Term {
    G12StateRef call;
    std::vector<CourseSet> termSets;
    Courses nextsDue;
    Courses uchoice;
    Courses uchoice2;
    std::vector<std::int64_t> shortfalls;
    // The courses so far (the call's own list) and their keys, asked by every node's fill.
    PlanSoFar plan;
    // The courses open to the term's fills, the same for every node.
    Lazy<Courses> cands;
    // The term after this one, once a child has asked for it.
    mutable std::optional<When> nextSem;
    // The prerequisites' answers over the courses so far, for the children's candidates (made
    // with the first child that asks).
    mutable std::shared_ptr<PrereqMemo> childPrereqs;
};
using G12TermRef = std::shared_ptr<const G12Term>;

namespace {

Plants single(Plant p) { return Plants::cons(std::move(p), Plants()); }

std::string limitLabel(const SetLimits& lims, const Sofars& xs, const Sofars& rs) {
    std::string out = "[";
    std::size_t n = std::min({lims.size(), xs.size(), rs.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ',';
        LimitTriple t = t134of4(lims[i]);
        out += "((" + showString(t.name) + "," + std::to_string(t.lower) + "," + std::to_string(t.upper) + ")," +
               std::to_string(xs[i]) + "," + std::to_string(rs[i]) + ")";
    }
    return out + "]";
}

// One child of an expanded node: the courses x of the term and the final trees of the next term
// over the node's partial-plan children.
Plant child(const G12TermRef& term, const PPlant& ppnode, const Courses& x) {
    const G12State& c = *term->call;
    Lazy<std::string> msg;
    if (c.opts(Options::Debug))
        msg = lazy([term, x]() -> std::string {
            const G12State& cc = *term->call;
            const SetLimits& lims = cc.hp->setlims;
            auto [xs, rs] = xsofarsppBoth(cc.xsofars, cc.ruleSofars, lims, x, cc.commitments, cc.rows.get());
            return "Partitions: " + showIntList(term->shortfalls) + "\n" + "Limited Sets: " + limitLabel(lims, xs, rs);
        });
    G12StateRef call = term->call;
    auto next = std::make_shared<NextLevel>();
    next->g12 = lazy([call, x]() -> G12StateRef {
        auto s = std::make_shared<G12State>();
        childCall(*call, x, *s);
        return s;
    });
    next->pps = ppkids(ppnode);
    next->g1 = ppnode->next;
    Plants kids = Plants::defer([next]() { return g12level(next->g12.force(), next->pps); });
    return mkPlant(Lazy<bool>(), std::move(msg), x, std::move(kids), std::move(next));
}

// The fill of a partial-plan node with children (the term completed in every admissible way), or
// the reason of its single bad node.
std::optional<FinalFill> childFill(const G12TermRef& term, const PPlant& node, const char*& bad) {
    const G12State& c = *term->call;
    const HP& hp = *c.hp;
    Courses base = ppcourses(node);
    base.insert(base.end(), term->uchoice2.begin(), term->uchoice2.end());
    Counts counts = mutexsp(mutex0(hp), base);
    if (!mutexok(counts)) {
        bad = g12reason::kMutex;
        return std::nullopt;
    }
    std::int64_t fill = checkedSub(ppunspec(node), credits(term->uchoice2), kWhere);
    auto [sofars, ruleSofars] = xsofarsppBoth(c.xsofars, c.ruleSofars, hp.setlims, base, c.commitments, c.rows.get());
    return FinalFill(c.hp, fill, term->cands, base, term->plan, checkedAdd(c.creditSoFar, credits(base), kWhere),
                     std::move(sofars), std::move(ruleSofars), diffCourses(c.commitments, base), std::move(counts),
                     c.rows, true);
}

// Whether the fill x of a child covers the term's prescribed sets. Most terms prescribe none:
// then nothing is left to cover.
bool coversSets(const G12Term& term, const Courses& x) {
    return term.termSets.empty() || setsCovered(term.termSets, diffCourses(x, term.uchoice));
}

// The courses of each child of a node with this fill.
Seq<Courses> childChoices(const G12TermRef& term, const FinalFill& fill) {
    if (term->termSets.empty()) return fill.choices();
    return filter(fill.choices(), [term](const Courses& x) { return coversSets(*term, x); });
}

// A partial-plan node with children: its children, one per term choice.
Plants expand(const G12TermRef& term, const PPlant& node) {
    const char* bad = nullptr;
    std::optional<FinalFill> fill = childFill(term, node, bad);
    if (!fill) return single(mkBadPlant(bad));
    return map(childChoices(term, *fill), [term, node](const Courses& x) { return child(term, node, x); });
}

// What is wrong with the end of a complete partial plan, if anything: the set limits and the
// commitments decide.
const char* endProblem(const G12State& c) {
    auto [minima, maxima] = xnowok(c.hp->setlims, c.xsofars);
    if (!minima && !maxima) return g12reason::kBothLimits;
    if (!minima) return g12reason::kMinima;
    if (!maxima) return g12reason::kMaxima;
    if (!c.commitments.empty()) return g12reason::kCommitments;
    return nullptr;
}

Plants endOfPlan(const G12State& c) {
    if (const char* why = endProblem(c)) return single(mkBadPlant(why));
    const SetLimits& lims = c.hp->setlims;
    SetTriples sets;
    std::size_t n = std::min(lims.size(), c.xsofars.size());
    for (std::size_t i = 0; i < n; ++i) sets.push_back(SetTriple{t1of4(lims[i]), c.xsofars[i], {std::string()}});
    return single(mkEndPlant(Lazy<bool>(), c.creditSoFar, Lazy<SetTriples>(std::move(sets))));
}

// What one partial-plan node of the level contributes.
Plants contribution(const G12TermRef& term, const PPlant& node) {
    switch (node.kind()) {
        case PPlantKind::BadPPlant:
            return single(mkBadPlant(reason(node)));
        case PPlantKind::EndPPlant:
            return endOfPlan(*term->call);
        case PPlantKind::PPlant:
            break;
    }
    if (ppkids(node).isEmpty()) return Plants();
    return expand(term, node);
}

// The fixed courses of the term: the prescribed ones and the follow-ons of the last term's.
struct Fixed {
    Courses nextsDue;
    Courses uchoice;
    Courses uchoice2;  // those the final phase schedules
};

Fixed fixedOf(const G12State& c) {
    Fixed f;
    f.nextsDue = nubCourses(concatOf(nexts, c.lastCourses));
    Courses fixed;
    for (const Course& t : c.choiceSems.firstCourses())
        if (!isNullC(t)) fixed.push_back(t);
    fixed.insert(fixed.end(), f.nextsDue.begin(), f.nextsDue.end());
    f.uchoice = nubCourses(fixed);
    f.uchoice2 = diffCourses(f.uchoice, priosfrom(*c.hp, f.uchoice));
    return f;
}

// Whether the credit still missing cannot make up the partitions' shortfalls (filled in).
bool partitionsShort(const G12State& c, std::vector<std::int64_t>& shortfalls) {
    const HP& hp = *c.hp;
    shortfalls = phase::shortfalls(hp.partitions, hp.setlims, c.xsofars);
    const std::int64_t missing = checkedSub(hp.totalC, c.creditSoFar, kWhere);
    return missing < phase::sum(shortfalls, kWhere);
}

// The checks of the whole term: the reason of the single bad node they make, if any, and the
// partitions' shortfalls.
std::optional<std::string> termProblem(const G12State& c, const Fixed& f, std::vector<std::int64_t>& shortfalls) {
    const HP& hp = *c.hp;
    for (const Course& u : f.uchoice2)
        if (!offered(hp, u, c.sem)) return g12reason::kNotScheduled + showWhen(c.sem);
    for (const Course& u : f.uchoice)
        if (elemCourse(u, c.prior12) || !xnextok(u, hp.setlims, c.xsofars) || !eachP(c.prior12, pcs(u)))
            return g12reason::kInadmissible;
    if (partitionsShort(c, shortfalls)) return g12reason::kPartitions + showIntList(shortfalls);
    return std::nullopt;
}

// The values of the term, or the reason of the single bad node its checks make.
G12TermRef termOf(const G12StateRef& call, std::optional<std::string>& bad) {
    const G12State& c = *call;
    Fixed f = fixedOf(c);
    std::vector<std::int64_t> shortfalls;
    if ((bad = termProblem(c, f, shortfalls))) return nullptr;

    auto term = std::make_shared<G12Term>();
    term->call = call;
    term->termSets = c.choiceSems.firstSets();
    term->nextsDue = std::move(f.nextsDue);
    term->uchoice = std::move(f.uchoice);
    term->uchoice2 = std::move(f.uchoice2);
    term->shortfalls = std::move(shortfalls);
    term->plan.courses = std::shared_ptr<const Courses>(call, &call->prior12);
    // A child's courses so far are its level's followed by its own: their keys follow from the
    // level's.
    term->plan.keys = c.prereqs ? std::make_shared<const TakenKeys>(c.prereqs->startKeys(), c.lastCourses)
                                : std::make_shared<const TakenKeys>(c.prior12);
    term->plan.facts = c.planFacts;
    term->cands = lazy([call, nextsDue = term->nextsDue, keys = term->plan.keys]() {
        const G12State& cc = *call;
        if (!cc.prereqs)
            return termCandidates(*cc.hp, cc.secoverse, nextsDue, cc.sem, cc.prior12, cc.offers.get(), keys.get());
        const TakenKeys newKeys(cc.lastCourses);
        return termCandidates(*cc.hp, cc.secoverse, nextsDue, cc.sem, cc.prior12, cc.offers.get(), keys.get(),
                              cc.prereqs.get(), &newKeys);
    });
    return term;
}

Plants level(const G12StateRef& call, const PPlants& pps) {
    // 1. Nothing to follow.
    if (pps.isEmpty()) return Plants();

    // 2. The checks of the whole term.
    std::optional<std::string> bad;
    G12TermRef t = termOf(call, bad);
    if (!t) return single(mkBadPlant(std::move(*bad)));

    // 3. The contributions of the nodes, in order, as the consumer asks for them.
    return concatAll(map(pps, [t](const PPlant& node) { return contribution(t, node); }));
}

// One partial-plan node's share of the level: its contribution, its children given by their
// courses.
LevelShare share(const G12TermRef& term, const PPlant& node) {
    LevelShare out;
    if (!isPPlant(node) || ppkids(node).isEmpty()) {
        out.nodes = contribution(term, node);
        return out;
    }
    const char* bad = nullptr;
    out.fill = childFill(term, node, bad);
    if (!out.fill) {
        out.nodes = single(mkBadPlant(bad));
        return out;
    }
    out.from = node;
    out.term = term;
    return out;
}

}  // namespace

Plants g12level(const G12StateRef& s, PPlants pps) {
    return Plants::defer([s, pps = std::move(pps)]() { return level(s, pps); });
}

bool endsValidly(const G12State& s, const G1State& p) {
    // As the level would be made and walked: the partial plans (the primary call's single node)
    // first, then the term's checks, then the end's; only an end node that passes all of them
    // leaves a plan for validation.
    const bool ends = g1EndsPlan(p);
    return endsValidly(s, ends);
}

bool endsValidly(const G12State& s, bool g1Ends) {
    std::vector<std::int64_t> shortfalls;
    if (termProblem(s, fixedOf(s), shortfalls)) return false;
    return g1Ends && !endProblem(s);
}

ChildEnds::ChildEnds(const G12State& call) : call_(call) {}

void ChildEnds::enter(const Courses& x) {
    x_ = &x;
    // The end checks read the totals, never the rule totals: those are left out when making them
    // cannot fail (they are left as they were, and read by nothing).
    if (ruleTotalsFit_ < 0) ruleTotalsFit_ = ruleTotalsFit(call_.xsofars, call_.ruleSofars, call_.hp->setlims) ? 1 : 0;
    const bool withRule = !(ruleTotalsFit_ && creditsFit(x));
    nextTotals(call_, x, next_, &nextSem_, withRule);
}

bool ChildEnds::endsValidly(bool g1Ends) {
    const Courses& x = *x_;
    // The term's fixed courses: the follow-ons of x (each course's asked, as fixedOf asks them),
    // then the prescription's courses for that term.
    bool fixed = false;
    for (const Course& c : x) fixed = !nexts(c).empty() || fixed;
    if (!fixed) {
        if (prescribes_ < 0) {
            prescribes_ = 0;
            for (const Course& t : call_.choiceSems.rest().firstCourses())
                if (!isNullC(t)) prescribes_ = 1;
        }
        fixed = prescribes_ > 0;
    }
    if (fixed) {
        nextLists(call_, x, next_);
        return vt::endsValidly(next_, g1Ends);
    }
    // No fixed courses: the term's checks come down to the partitions' shortfalls (termProblem
    // with nothing to schedule), then the end's (endProblem).
    std::vector<std::int64_t> shortfalls;
    if (partitionsShort(next_, shortfalls)) return false;
    return g1Ends && !endProblem(next_);
}

bool eachShare(const G12StateRef& s, const PPlants& pps, const std::function<bool(const LevelShare&)>& each) {
    if (pps.isEmpty()) return true;
    std::optional<std::string> bad;
    G12TermRef t = termOf(s, bad);
    if (!t) {
        LevelShare out;
        out.nodes = single(mkBadPlant(std::move(*bad)));
        return each(out);
    }
    for (PPlants ps = pps; auto* n = ps.node(); ps = n->tail)
        if (!each(share(t, n->head))) return false;
    return true;
}

Seq<Courses> shareChoices(const LevelShare& share) { return childChoices(share.term, *share.fill); }

bool eachShareChoice(const LevelShare& share, const ChoiceSink& each) {
    const G12Term& term = *share.term;
    return share.fill->each([&term, &each](const Courses& x) { return !coversSets(term, x) || each(x); });
}

Plant shareChild(const LevelShare& share, const Courses& x) { return child(share.term, share.from, x); }

void shareChildCall(const LevelShare& share, const Courses& x, G12State& s) {
    childCall(*share.term->call, x, s, &share.term->nextSem);
    // The child's courses so far begin with the share's: what its final tests learned holds, and
    // so do the prerequisites' answers that the child's last term cannot change.
    s.planFacts = share.fill->planFacts();
    const G12Term& term = *share.term;
    if (!term.childPrereqs) term.childPrereqs = std::make_shared<PrereqMemo>(term.call->secoverse.base(), term.plan.keys);
    s.prereqs = term.childPrereqs;
}

NextLevel shareChildLevel(const LevelShare& share, G12StateRef s) {
    NextLevel next;
    next.g12 = Lazy<G12StateRef>(std::move(s));
    next.pps = ppkids(share.from);
    next.g1 = share.from->next;
    return next;
}

PPlants freshPartials(const NextLevel& n) {
    const G1StateRef& g1 = n.g1.force();
    if (!g1) throw Fatal("partial plans without their inputs in freshLevel");
    return g1kids(g1);
}

Plants g12plants(HPRef hp, OptionSet opts, Courses secoverse, ChoiceSems choiceSems, Courses prior12,
                 Courses lastCourses, std::int64_t creditSoFar, Sofars xsofars, Sofars ruleSofars, When sem,
                 PPlants pps, Courses commitments) {
    auto call = std::make_shared<G12State>();
    call->hp = std::move(hp);
    call->opts = opts;
    call->secoverse = CoursePool(std::move(secoverse));
    call->choiceSems = std::move(choiceSems);
    call->prior12 = std::move(prior12);
    call->lastCourses = std::move(lastCourses);
    call->creditSoFar = creditSoFar;
    call->xsofars = std::move(xsofars);
    call->ruleSofars = std::move(ruleSofars);
    call->sem = std::move(sem);
    call->commitments = std::move(commitments);
    call->rows = std::make_shared<LimitRows>(call->hp);
    call->offers = std::make_shared<OfferMemo>();
    return g12level(std::move(call), std::move(pps));
}

}  // namespace vt
