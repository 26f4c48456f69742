/*
 * Builds, reads, prints, compares, counts and prunes plan trees and partial-plan trees. A mk
 * function fills a record once and hands it over as const, so nodes can be shared; the field
 * accessors then check a node's kind before they give out a field. Partial trees are trimmed by
 * pptrim, which prunes each row of siblings through lPP, and are turned into plan trees by pp2p,
 * in both cases only as far as children are asked for. Printing, comparing and counting force
 * flags and messages on their way, so they can start work that building the tree put off. These
 * walks recurse once per level and move to more stack when it runs low.
 */
#include "planner/plant.h"

#include <sstream>

#include "catalogue/text.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "core/stackroom.h"

namespace vt {

namespace {
[[noreturn]] void noField(const char* field) {
    throw Fatal(std::string("No match in record selector ") + field);
}
// One record type holds the fields of all the kinds, so a field of the wrong kind would read as a
// default, such as credit 0, and other would be a null pointer in a Plant node. The check turns
// that into a Fatal naming the field. The result refers into the record and is valid only while
// some handle keeps the node alive.
const PlantRec& need(const Plant& p, PlantKind k, const char* field) {
    if (p.kind() != k) noField(field);
    return *p;
}
const PPlantRec& need(const PPlant& p, PPlantKind k, const char* field) {
    if (p.kind() != k) noField(field);
    return *p;
}
}  // namespace

// ---- construction and fields ----------------------------------------------------------------------

Plant mkPlant(Lazy<bool> pflag, Lazy<std::string> pmsg, Courses pcourses, Plants pkids,
              std::shared_ptr<const NextLevel> next, std::shared_ptr<const BelowAnswers> below, bool msgOfKids,
              std::shared_ptr<const KidsAfresh> afresh) {
    // The record can be changed only until the handle takes it. credit and other keep their
    // defaults here, so other is null in a Plant node and must not be read without testing the
    // kind.
    auto r = std::make_shared<PlantRec>();
    r->kind = PlantKind::Plant;
    r->msgOfKids = msgOfKids;
    r->flag = std::move(pflag);
    r->msg = std::move(pmsg);
    r->courses = std::move(pcourses);
    r->kids = std::move(pkids);
    r->next = std::move(next);
    r->below = std::move(below);
    r->afresh = std::move(afresh);
    return Plant(std::move(r));
}

Plant mkEndPlant(Lazy<bool> eflag, std::int64_t ecredit, Lazy<SetTriples> esets) {
    auto r = std::make_shared<PlantRec>();
    r->kind = PlantKind::EndPlant;
    r->flag = std::move(eflag);
    r->credit = ecredit;
    // The initialisers follow PlantOther's order: sets, reason, suspended. Each of the three kinds
    // that use it fills one and leaves the others empty.
    r->other = std::make_shared<const PlantOther>(PlantOther{std::move(esets), {}, {}});
    return Plant(std::move(r));
}

Plant mkBadPlant(std::string reason) {
    auto r = std::make_shared<PlantRec>();
    r->kind = PlantKind::BadPlant;
    r->other = std::make_shared<const PlantOther>(PlantOther{{}, std::move(reason), {}});
    return Plant(std::move(r));
}

Plant mkSPlant(Plant suspended) {
    auto r = std::make_shared<PlantRec>();
    r->kind = PlantKind::SPlant;
    r->other = std::make_shared<const PlantOther>(PlantOther{{}, {}, std::move(suspended)});
    return Plant(std::move(r));
}

bool pflag(const Plant& p) { return need(p, PlantKind::Plant, "pflag").flag.force(); }
const std::string& pmsg(const Plant& p) {
    const PlantRec& r = need(p, PlantKind::Plant, "pmsg");
    // A node whose flag is known to be set has a valid plan below it, so its kids are not empty:
    // they are not grown to tell (the flag is not forced here, so a message never starts a search).
    if (r.msgOfKids && !(r.flag.forced() && r.flag.force()) && r.kids.isEmpty()) {
        // Static because pmsg returns a reference, which has to outlive the call.
        static const std::string noKids = kNoValidKids;
        return noKids;
    }
    return r.msg.force();
}
namespace {
// A count and not a flag, since a message computation may itself call pmsgKnown: the inner call
// takes it from 1 to 2 and back to 1, and the outer one is still seen as in progress.
thread_local int withoutGrowth = 0;  // pmsgKnown calls in progress on this thread
}
bool messageWithoutGrowth() { return withoutGrowth > 0; }
// Returns a copy, unlike pmsg, because a message that is only peeked at is not stored anywhere a
// reference could point.
std::string pmsgKnown(const Plant& p) {
    const PlantRec& r = need(p, PlantKind::Plant, "pmsg");
    if (r.msgOfKids) {
        // With the flag not known to be set and no kids made, pmsg would have to produce the first
        // kid to choose its text. In the other cases pmsg can answer from what is already there.
        if (!(r.flag.forced() && r.flag.force()) && !r.kids.forced()) return r.msg.force();
        return pmsg(p);
    }
    if (r.msg.forced()) return r.msg.force();
    // A message of its own computation: run for this reader alone, so the one kept is whole.
    struct Scope {
        // Tied to a scope so that the count also drops when the computation throws. The return
        // value is built before the scope ends, so the count holds for the whole of peek.
        Scope() { ++withoutGrowth; }
        ~Scope() { --withoutGrowth; }
    } scope;
    return r.msg.peek();
}
const Courses& pcourses(const Plant& p) { return need(p, PlantKind::Plant, "pcourses").courses; }
const Plants& pkids(const Plant& p) { return need(p, PlantKind::Plant, "pkids").kids; }
// Each call on a node with a maker generates a new row and pays for it again, so a caller that
// needs the row twice should hold on to it. Without a maker the stored kids are shared, and what
// is produced of them stays with the node.
Plants kidsAfresh(const Plant& p) {
    const PlantRec& r = need(p, PlantKind::Plant, "pkids");
    return r.afresh ? r.afresh->make() : r.kids;
}
bool eflag(const Plant& p) { return need(p, PlantKind::EndPlant, "eflag").flag.force(); }
std::int64_t ecredit(const Plant& p) { return need(p, PlantKind::EndPlant, "ecredit").credit; }
const SetTriples& esets(const Plant& p) { return need(p, PlantKind::EndPlant, "esets").other->sets.force(); }
const std::string& reason(const Plant& p) { return need(p, PlantKind::BadPlant, "reason").other->reason; }
const Plant& suspended(const Plant& p) { return need(p, PlantKind::SPlant, "suspended").other->suspended; }

PPlant mkPPlant(Lazy<std::string> pplabel, Courses ppcourses, std::int64_t ppunspec, PPlants ppkids,
                Lazy<std::shared_ptr<const G1State>> next) {
    auto r = std::make_shared<PPlantRec>();
    r->kind = PPlantKind::PPlant;
    r->label = std::move(pplabel);
    r->courses = std::move(ppcourses);
    r->unspec = ppunspec;
    r->kids = std::move(ppkids);
    r->next = std::move(next);
    return PPlant(std::move(r));
}

// PPlantRec keeps the fields of all its kinds directly, so an end or bad partial node needs no
// side record as PlantOther is for plan trees.
PPlant mkEndPPlant(std::int64_t ppcredit, SetCredits ppsets) {
    auto r = std::make_shared<PPlantRec>();
    r->kind = PPlantKind::EndPPlant;
    r->credit = ppcredit;
    r->sets = std::move(ppsets);
    return PPlant(std::move(r));
}

PPlant mkBadPPlant(std::string reason) {
    auto r = std::make_shared<PPlantRec>();
    r->kind = PPlantKind::BadPPlant;
    r->reason = std::move(reason);
    return PPlant(std::move(r));
}

const std::string& pplabel(const PPlant& p) { return need(p, PPlantKind::PPlant, "pplabel").label.force(); }
const Courses& ppcourses(const PPlant& p) { return need(p, PPlantKind::PPlant, "ppcourses").courses; }
std::int64_t ppunspec(const PPlant& p) { return need(p, PPlantKind::PPlant, "ppunspec").unspec; }
const PPlants& ppkids(const PPlant& p) { return need(p, PPlantKind::PPlant, "ppkids").kids; }
std::int64_t ppcredit(const PPlant& p) { return need(p, PPlantKind::EndPPlant, "ppcredit").credit; }
const SetCredits& ppsets(const PPlant& p) { return need(p, PPlantKind::EndPPlant, "ppsets").sets; }
const std::string& reason(const PPlant& p) { return need(p, PPlantKind::BadPPlant, "reason").reason; }

// ---- text forms ---------------------------------------------------------------------------------------

std::string tabs(std::int64_t n) { return n > 0 ? std::string(static_cast<std::size_t>(n), '\t') : std::string(); }

// A set A with credit 30 and members x and y comes out as [("A",30,["x","y"])], and an empty list
// as [].
std::string showSetTriples(const SetTriples& ts) {
    std::string out = "[";
    for (std::size_t i = 0; i < ts.size(); ++i) {
        if (i) out += ",";
        const SetTriple& t = ts[i];
        out += "(" + showString(t.name) + "," + std::to_string(t.credit) + ",[";
        for (std::size_t k = 0; k < t.names.size(); ++k) {
            if (k) out += ",";
            out += showString(t.names[k]);
        }
        out += "])";
    }
    return out + "]";
}

std::string showIntList(const std::vector<std::int64_t>& xs) {
    std::string out = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(xs[i]);
    }
    return out + "]";
}

// above gathers the courses of the terms passed on the way down, in order, and is printed only at
// an end node. With [a] in the first term and [b, c] in the second, the end node's line shows a, b
// and c together with the credit.
void dplant(std::ostream& out, std::int64_t depth, const Courses& above, const Plant& p) {
    // One call per level of the tree: a deep tree goes on on a fresh stack segment.
    if (stackroom::low()) return stackroom::onFresh([&] { dplant(out, depth, above, p); });
    switch (p.kind()) {
        case PlantKind::Plant: {
            // The operands of << are evaluated from left to right, so the flag is forced before
            // the message is read. pmsg then finds a set flag already known and need not look at
            // the kids.
            out << "\n" << tabs(depth) << (pflag(p) ? "Validated Plan <" : "Not Validated Plan <") << pmsg(p) << ">"
                << showCourseList(p->courses);
            if (p->kids.isEmpty()) return;
            // A copy for this node's kids: above belongs to the caller, which passes the same list
            // to this node's siblings.
            Courses below = above;
            below.insert(below.end(), p->courses.begin(), p->courses.end());
            for (const Plant& k : p->kids) dplant(out, depth + 1, below, k);
            return;
        }
        case PlantKind::EndPlant:
            out << "\n" << showCourseList(above) << " Credit " << p->credit << " Elective " << showSetTriples(esets(p))
                << "\n";
            return;
        case PlantKind::BadPlant:
            out << "\nBadPlant " << p->other->reason << "\n";
            return;
        case PlantKind::SPlant:
            // The suspended tree is not printed, only the fact that there is one.
            out << "\n" << tabs(depth) << "Suspension\n";
            return;
    }
}

// Holds the whole text in memory before returning it; the stream form writes a large tree as it
// goes.
std::string dplant(std::int64_t depth, const Courses& above, const Plant& p) {
    std::ostringstream os;
    dplant(os, depth, above, p);
    return os.str();
}

std::string showPlant(const Plant& p) { return dplant(0, Courses{}, p); }

std::string showVPairText(bool flag, const Plant& p) {
    return std::string("(") + (flag ? "True" : "False") + "," + showPlant(p) + ")";
}

// ---- equality, clearing, counting -------------------------------------------------------------------

bool eqPlant(const Plant& x, const Plant& y) {
    // Two trees are equal when kinds, flags, messages, courses and kids agree. The links next,
    // below and afresh and the mark msgOfKids take no part, so a node can equal one that was built
    // without them.
    if (stackroom::low()) return stackroom::withRoom([&] { return eqPlant(x, y); });
    if (x.kind() != y.kind()) return false;
    switch (x.kind()) {
        case PlantKind::Plant: {
            // Forces the flag on both sides, and the messages after it, so comparing can set off
            // validation. A difference here ends the comparison before any kids are compared.
            if (pflag(x) != pflag(y)) return false;
            if (pmsg(x) != pmsg(y)) return false;
            const Courses& a = x->courses;
            const Courses& b = y->courses;
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!eqCourse(a[i], b[i])) return false;
            // Walks both rows in step and produces kids only as far as they agree. A null node
            // marks the end of a row, and both must end together: rows of 2 and 3 equal kids
            // differ at the third step, where only n is null.
            Plants s = x->kids, t = y->kids;
            for (;;) {
                auto* n = s.node();
                auto* m = t.node();
                if (!n || !m) return !n && !m;
                if (!eqPlant(n->head, m->head)) return false;
                s = n->tail;
                t = m->tail;
            }
        }
        case PlantKind::EndPlant: {
            if (eflag(x) != eflag(y)) return false;
            if (x->credit != y->credit) return false;
            return esets(x) == esets(y);
        }
        case PlantKind::BadPlant:
            return x->other->reason == y->other->reason;
        case PlantKind::SPlant:
            return eqPlant(x->other->suspended, y->other->suspended);
    }
    return false;
}

// Forces nothing itself: message, sets and kids stay as lazy as they were.
Plant falsify(const Plant& p) {
    switch (p.kind()) {
        // The maker afresh is not handed on, because it would make kids whose flags are not
        // cleared. kidsAfresh on the new node therefore falls back to the cleared kids.
        case PlantKind::Plant:
            // The tree below keeps its shape, so a count below it is still the state's own.
            return mkPlant(false, p->msg, p->courses, map(p->kids, [](const Plant& k) { return falsify(k); }), p->next,
                           p->below, p->msgOfKids);
        case PlantKind::EndPlant:
            return mkEndPlant(false, p->credit, p->other->sets);
        case PlantKind::BadPlant:
            // A bad node has no flag to clear, so the same handle serves.
            return p;
        // A suspended node has no flag of its own and is not expected here; it leaves the switch
        // for the Fatal below.
        case PlantKind::SPlant:
            break;
    }
    throw Fatal("weird Plant in falsify: " + showPlant(p));
}

// The incoming flag is ignored; the pair comes back with both the flag and the tree cleared.
std::pair<bool, Plant> pfalsify(const std::pair<bool, Plant>& p) { return {false, falsify(p.second)}; }

// n is a running total that is passed through the walk, so the result includes what the caller had
// counted before.
std::int64_t numplant(bool validatedOnly, std::int64_t n, const Plant& p) {
    if (stackroom::low()) return stackroom::withRoom([&] { return numplant(validatedOnly, n, p); });
    switch (p.kind()) {
        case PlantKind::Plant:
            // The flag is read only when validatedOnly asks for it, so a plain count does not
            // force it.
            if (validatedOnly && !pflag(p)) return n;
            // The 1 is for this node, as nodes counts only what lies below it: with n = 4 and 3
            // nodes below, the result is 8.
            if (p->below) return n + p->below->nodes(validatedOnly) + 1;
            return numplants(validatedOnly, n, p->kids) + 1;
        case PlantKind::SPlant:
            // Counts as one node, also when only validated nodes are wanted; the tree inside is
            // not entered.
            return n + 1;
        case PlantKind::EndPlant:
        case PlantKind::BadPlant:
            return n;
    }
    return n;
}

std::int64_t numplants(bool validatedOnly, std::int64_t n, const Plants& ps) {
    for (const Plant& p : ps) n = numplant(validatedOnly, n, p);
    return n;
}

// Bad and suspended nodes match none of the branches and add nothing.
std::int64_t numvalidplans(const Plants& ps) {
    if (stackroom::low()) return stackroom::withRoom([&] { return numvalidplans(ps); });
    std::int64_t n = 0;
    for (const Plant& p : ps) {
        if (isEndPlant(p)) {
            if (eflag(p)) ++n;
        } else if (isPlant(p) && p->below) {
            // The count first: it is positive exactly when a valid plan lies below, and once it is
            // known the flag is answered from it instead of by a search of its own.
            const std::int64_t below = p->below->validPlans();
            // The flag is still needed beside a positive count: falsify clears the flag but keeps
            // below, so a cleared node must add nothing here.
            if (below > 0 && pflag(p)) n += below;
        } else if (isPlant(p) && pflag(p)) {
            n += numvalidplans(p->kids);
        }
    }
    return n;
}

bool futilePP(const PPlant& p) {
    if (!isPPlant(p)) return false;
    auto* first = p->kids.node();
    if (!first) return true;
    // Tested before the tail is touched, so a good first child answers without a second one being
    // produced. End and bad nodes never get this far and count as not futile.
    if (!isBadPP(first->head)) return false;
    return first->tail.isEmpty();
}

// Takes the first match in ys for each course of xs and goes on from there, which finds a
// subsequence whenever there is one. With ys = [a, b, c], xs = [a, c] moves j to 1 and then to 3
// and succeeds, while [c, a] fails as c already uses up the list. An empty xs always succeeds.
bool subseq(const Courses& xs, const Courses& ys) {
    std::size_t j = 0;
    for (const Course& x : xs) {
        while (j < ys.size() && !eqCourse(x, ys[j])) ++j;
        if (j == ys.size()) return false;
        // Steps past the matched course so that it serves only once: [a, a] is not a subsequence
        // of [a].
        ++j;
    }
    return true;
}

CourseOrTest wash(const CourseOrSet& x) {
    if (x.isCourse()) return CourseOrTest{x.course()};
    return CourseOrTest{x.set().second};
}

// ---- conversion and pruning -----------------------------------------------------------------------------

Plant pp2p(const PPlant& p) {
    switch (p.kind()) {
        case PPlantKind::PPlant: {
            std::int64_t n = p->unspec;
            Lazy<std::string> label = p->label;
            // Captures copies of the label and the number, not the node, and forces the label only
            // when the message is read. A label Y with 30 unspecified gives Y(30).
            Lazy<std::string> msg([label, n] { return label.force() + "(" + std::to_string(n) + ")"; });
            Courses cs = p->courses;
            // Added last so that the real courses keep their order; with nothing unspecified there
            // is no placeholder at all.
            if (n != 0) cs.push_back(Dummy("", "", n, Courses{}));
            // Made without next, below or afresh, so counts on a converted tree walk its kids. As
            // the flags are false, a count of validated nodes or valid plans gives 0.
            return mkPlant(false, std::move(msg), std::move(cs), map(p->kids, [](const PPlant& k) { return pp2p(k); }));
        }
        case PPlantKind::EndPPlant: {
            SetTriples ts;
            ts.reserve(p->sets.size());
            // Partial plans carry only a name and a credit for each set, so the list of member
            // names stays empty.
            for (const auto& [name, credit] : p->sets) ts.push_back(SetTriple{name, credit, {}});
            // Never validated: a defined verdict (false) instead of none.
            return mkEndPlant(false, p->credit, std::move(ts));
        }
        case PPlantKind::BadPPlant:
            return mkBadPlant(p->reason);
    }
    return mkBadPlant(p->reason);
}

// Trimming a child leaves its courses and unspec alone, and dominance looks at nothing else, so it
// makes no difference to the survivors that children are trimmed before they are pruned.
PPlant pptrim(const PPlant& p) {
    if (!isPPlant(p)) return p;
    return mkPPlant(p->label, p->courses, p->unspec, lPP(map(p->kids, [](const PPlant& k) { return pptrim(k); })));
}

namespace {
// q with courses [a, b] and unspec 20 dominates p with [a] and 10, but not p with [a] and 30. The
// kids are not compared. p must be a PPlant: an end or bad node has no courses and unspec 0, so it
// would wrongly look dominated.
bool dominates(const PPlant& q, const PPlant& p) {
    return isPPlant(q) && q->unspec >= p->unspec && subseq(p->courses, q->courses);
}

// Survivors as a shared list, the most recent first.
struct Survivor {
    // Links are never changed once made, so adding a survivor costs one link and earlier steps of
    // the sequence keep their own view of the list.
    PPlant p;
    std::shared_ptr<const Survivor> next;
};
using Survivors = std::shared_ptr<const Survivor>;

// End and bad nodes always stay, which also keeps them out of dominates as p.
bool survives(const Survivors& sv, const PPlant& p) {
    if (!isPPlant(p)) return true;
    for (const Survivor* s = sv.get(); s; s = s->next.get())
        if (dominates(s->p, p)) return false;
    return true;
}

// Each step skips to the next survivor and hands it out with the rest of the row still unpruned.
// Only earlier survivors are consulted: a later sibling that dominates an earlier one does not
// remove it, and of two equal ones the first stays.
PPlants prune(PPlants rest, Survivors sv) {
    using S = PPlants::Step;
    return PPlants(PPlants::Gen([rest = std::move(rest), sv = std::move(sv)]() -> S {
        // Works on a copy; the captured row stays as it was.
        PPlants cur = rest;
        for (;;) {
            auto* n = cur.node();
            if (!n) return S::end();
            if (survives(sv, n->head)) {
                auto next = std::make_shared<const Survivor>(Survivor{n->head, sv});
                return S::yield(n->head, prune(n->tail, std::move(next)));
            }
            cur = n->tail;
            // A long run of dominated siblings yields nothing to the caller, so an interrupt has
            // to be noticed inside the loop.
            pollInterrupt();
        }
    }));
}
}  // namespace

PPlants lPP(const PPlants& siblings) { return prune(siblings, nullptr); }

// The same test as lPP for a caller that keeps its survivors in a vector; adding p to them is left
// to that caller.
std::vector<PPlant> okPP(const std::vector<PPlant>& survivors, const PPlant& p) {
    if (isPPlant(p))
        for (const PPlant& q : survivors)
            if (dominates(q, p)) return {};
    return {p};
}

}  // namespace vt
