#include "navigator/level.h"

#include <utility>

#include "core/failure.h"
#include "core/interrupt.h"
#include "navigator/keys.h"
#include "navigator/listing.h"
#include "planner/validate.h"

namespace vt {

Step enterAt(Pos pos, Carry carry) { return Step{Step::Enter{std::move(pos), std::move(carry)}}; }
Step promptWith(Carry carry) { return Step{Step::Prompt{std::move(carry)}}; }
Step returnWith(Plants siblings, DPX outcome, Carry carry) {
    return Step{Step::Return{DpxResult{std::move(siblings), outcome, std::move(carry.pfile), std::move(carry.srchdef)}}};
}
Step guarded(const char* message, bool flush, Step onInterrupt, std::function<Step()> body) {
    return guardedBy(message, flush, [s = std::move(onInterrupt)] { return s; }, std::move(body));
}
Step guardedBy(std::string message, bool flush, std::function<Step()> onInterrupt, std::function<Step()> body) {
    return Step{Step::Guard{GuardFrame{std::move(message), flush, std::move(onInterrupt)}, std::move(body)}};
}

Plants siblingsOf(const Pos& p) {
    Plants row = Plants::cons(p.node, p.rights);
    for (Plants l = p.lefts; !l.isEmpty(); l = l.tail()) row = Plants::cons(l.head(), row);
    return row;
}

Plants siblingsOf(const Plants& entered, const Pos& p) {
    std::vector<const PlantRec*> lefts;  // nearest first
    for (Plants l = p.lefts; !l.isEmpty(); l = l.tail()) lefts.push_back(l.head().get());
    Plants row = entered;
    for (auto l = lefts.rbegin(); l != lefts.rend(); ++l) {
        if (!row.forced() || row.isEmpty() || row.head().get() != *l) return siblingsOf(p);
        row = row.tail();
    }
    if (!row.forced() || row.isEmpty() || row.head().get() != p.node.get()) return siblingsOf(p);
    // The right siblings are the row's cells, or (after a walk leftwards, which lists them as it
    // passes them) the same nodes listed again up to where they join the row's cells.
    Plants rights = p.rights;
    for (row = row.tail(); !rights.sameCells(row); rights = rights.tail(), row = row.tail()) {
        if (!rights.forced() || !row.forced()) return siblingsOf(p);
        if (rights.isEmpty() && row.isEmpty()) break;
        if (rights.isEmpty() || row.isEmpty() || rights.head().get() != row.head().get()) return siblingsOf(p);
    }
    return entered;
}

std::vector<Courses> NodeCtx::wholeplan() const {
    std::vector<Courses> plan = place.aboves;
    const Plant& n = isSPlant(pos.node) ? suspended(pos.node) : pos.node;
    plan.push_back(pcourses(n));
    return plan;
}

Plants NodeCtx::siblings() const { return siblingsOf(place.entered, pos); }

namespace {

// The entry's checks and the node's kind; looks at no more of the tree than the kind needs.
NodeKind classify(const Walk& w, const Place& place, const Pos& pos) {
    const Plant& node = pos.node;
    switch (node.kind()) {
        case PlantKind::Plant: {
            // A term node is told without growing its kids where validation can tell: a node the
            // walk only passes then keeps nothing of the level below it.
            if (lastTermAfresh(node) == false) return NodeKind::Term;
            const Plants& kids = pkids(node);
            if (kids.isEmpty() || !isEndPlant(kids.head())) return NodeKind::Term;
            if (!kids.tail().isEmpty())
                throw Fatal("terminating EndPlant found with siblings in dpx (EndPlant) below semester: " +
                            showCourseList(pcourses(node)));
            return NodeKind::Final;
        }
        case PlantKind::SPlant:
            if (!isPlant(suspended(node))) throw Fatal("misapplied Splant");
            return NodeKind::Suspended;
        case PlantKind::EndPlant:
            if (w.semlabels.isEmpty()) throw Fatal("illformed Plant in dpx");
            if (!place.aboves.empty() || !pos.lefts.isEmpty() || !pos.rights.isEmpty())
                throw Fatal("illformed Plant in dpx");
            return NodeKind::End;
        case PlantKind::BadPlant:
            if (w.semlabels.isEmpty()) throw Fatal("illformed Plant in dpx");
            if (!w.opts(Options::Debug)) throw Fatal(showPlant(node) + " in dpx");
            return NodeKind::Bad;
    }
    throw Fatal("illformed Plant in dpx");
}

// The entry of the latest Enter: what Prompt steps run against.
struct Current {
    Pos pos;
    NodeKind kind = NodeKind::Term;
};

}  // namespace

DpxResult dpx(const Walk& w, const Place& place, Pos pos, Carry carry) {
    std::vector<GuardFrame> guards;
    Current cur;
    Step next = enterAt(std::move(pos), std::move(carry));
    std::ostream& out = *w.out;
    for (;;) {
        try {
            // Run steps until the level has its result; only a guard body or a command can throw.
            for (;;) {
                if (auto* e = std::get_if<Step::Enter>(&next.v)) {
                    Step::Enter en = std::move(*e);
                    cur.pos = std::move(en.pos);
                    cur.kind = classify(w, place, cur.pos);
                    NodeCtx c{w, place, cur.pos, cur.kind};
                    next = kindOps(cur.kind).display(c, en.carry);
                } else if (auto* p = std::get_if<Step::Prompt>(&next.v)) {
                    Carry loop = std::move(p->carry);
                    out << "Next? ";
                    char key = getCmdChar(w.opts, *w.in, out);
                    NodeCtx c{w, place, cur.pos, cur.kind};
                    const KindOps& ops = kindOps(cur.kind);
                    ops.leadIn(c, key);
                    Command cmd = ops.command(key);
                    next = cmd ? cmd(c, loop) : ops.noCommand(c, loop);
                } else if (auto* g = std::get_if<Step::Guard>(&next.v)) {
                    std::function<Step()> body = std::move(g->body);
                    guards.push_back(std::move(g->frame));
                    next = body();
                } else {
                    return std::move(std::get<Step::Return>(next.v).result);
                }
            }
        } catch (const UserInterrupt&) {
            if (guards.empty()) throw;
            GuardFrame f = std::move(guards.back());
            guards.pop_back();
            InterruptHold hold;
            out << f.message;
            if (f.flush) out.flush();
            next = f.onInterrupt();
        }
    }
}

// ---- shared steps and commands -----------------------------------------------------------------

Step enterSame(const NodeCtx& c, const Carry& carry) { return enterAt(c.pos, carry); }

void standardLeadIn(const NodeCtx& c, char key) {
    bool keeps = key == 'h' || key == 's' || key == 'f' || key == '/' || key == '\\';
    if (c.windows() && !keeps) clearScreen(c.out());
    c.out() << "... ";
    c.out().flush();
}

Step redisplayStep(const NodeCtx& c, const Carry& carry) {
    if (!c.windows()) return promptWith(carry);
    c.out() << " ... redisplaying ...";
    return enterAt(c.pos, carry);
}

Step onward(const Pos& p, const Carry& carry) {
    if (!p.rights.isEmpty()) return enterAt(Pos{p.rights.head(), p.lefts, p.rights.tail()}, carry);
    if (!p.lefts.isEmpty()) return enterAt(Pos{p.lefts.head(), p.lefts.tail(), Plants()}, carry);
    return returnWith(Plants(), DPX::Dok, carry);
}

// On an interrupt the node passed over stays out of the row, but every sibling the user did not
// remove stays in it: without a left sibling the level ends holding the right ones, unproduced.
static Step fallBackLeft(const Pos& p, const Carry& carry) {
    if (!p.lefts.isEmpty()) return enterAt(Pos{p.lefts.head(), p.lefts.tail(), p.rights}, carry);
    return returnWith(p.rights, DPX::Dok, carry);
}

Step passOver(const Pos& p, const Carry& carry, const char* message, bool flush) {
    return guarded(message, flush, fallBackLeft(p, carry), [p, carry] { return onward(p, carry); });
}

Step cmdRedisplay(const NodeCtx& c, const Carry& carry) {
    c.out() << "... redisplaying ...";
    return enterAt(c.pos, carry);
}

Step cmdHelp(const NodeCtx& c, const Carry& carry) {
    navhelp(c.out());
    return promptWith(carry);
}

Step cmdShowConfig(const NodeCtx& c, const Carry& carry) {
    c.out() << "displaying configuration ...\n" << c.w.cfgtext << "\n";
    return promptWith(carry);
}

Step cmdKill(const NodeCtx& c, const Carry& carry) {
    c.out() << "kill ...";
    return returnWith(c.siblings(), DPX::Dkill, carry);
}

Step cmdQuit(const NodeCtx& c, const Carry& carry) {
    c.out() << "quit ...";
    return returnWith(c.siblings(), DPX::Dquit, carry);
}

}  // namespace vt
