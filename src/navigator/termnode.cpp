// The term node: a Plant with further terms below it.
#include <sstream>

#include "core/stackroom.h"
#include "navigator/listing.h"
#include "navigator/nodes.h"

namespace vt {

namespace {

void showTerm(const NodeCtx& c) {
    writeWhole(c.out(), [&](std::ostream& out) {
        out << "\n";
        const std::string& msg = pmsg(c.pos.node);
        if (!msg.empty()) out << "message: " << msg << "\n";
        osems(*c.w.hp, out, c.w.semlabels, c.wholeplan(), false);
        out << "[more below]\n\n";
    });
    c.out().flush();
}

Step down(const NodeCtx& c, const Carry& carry) {
    std::ostream& out = c.out();
    out << "down ...";
    out.flush();
    const Plant& node = c.pos.node;
    // The row below is made for this descent where the node can make it again: handed back as it
    // was given, it is let go with the level, and the node stays as it is.
    Plants kids = kidsAfresh(node);
    if (kids.isEmpty()) {
        // Reachable outside debug mode too (forests shown without validation): the node is
        // shown again instead of ending the run.
        if (c.debug()) out << "message: " << pmsg(node) << "\n";
        out << "empty Plant list in dpx below semester: " << showCourseList(pcourses(node));
        return redisplayStep(c, carry);
    }
    Place below{c.place.levelsems.tail(), c.wholeplan(), kids};
    // One level of the walk per term: a long plan goes on on a fresh stack segment.
    DpxResult r = stackroom::withRoom([&] { return dpx(c.w, below, Pos{kids.head(), Plants(), kids.tail()}, carry); });
    Carry back{std::move(r.pfile), std::move(r.srchdef)};
    if (r.siblings.sameCells(kids)) {
        if (r.outcome != DPX::Dok) return returnWith(c.siblings(), r.outcome, back);
        return enterAt(c.pos, back);
    }
    Plant rebuilt = mkPlant(node->flag, node->msg, pcourses(node), r.siblings, nullptr, nullptr, node->msgOfKids);
    Pos here{rebuilt, c.pos.lefts, c.pos.rights};
    if (r.outcome != DPX::Dok) return returnWith(siblingsOf(here), r.outcome, back);
    if (!r.siblings.isEmpty()) return enterAt(here, back);
    return onward(c.pos, back);  // nothing left below: the node drops out of its row
}

Step right(const NodeCtx& c, const Carry& carry) {
    return moveRight(c, carry, "... suspending search for any more to right", enterSame);
}

Step count(const NodeCtx& c, const Carry& carry) {
    if (!c.debug()) return ehNoCommand(c, carry);
    c.out() << "Number of (V)Plants: ... ";
    c.out().flush();
    std::int64_t n = numplants(c.w.valonly, 0, pkids(c.pos.node));
    c.out() << n << "\n";
    return promptWith(carry);
}

Step dump(const NodeCtx& c, const Carry& carry) {
    dplant(c.out(), 0, Courses{}, c.pos.node);
    c.out() << "\n";
    return promptWith(carry);
}

Step print(const NodeCtx& c, const Carry& carry) {
    PrintFile pf = beginPrint(c, carry);
    std::ostringstream file;  // the record, written whole by endPrint
    if (c.debug()) file << pmsg(c.pos.node) << "\n";
    file << "-----\nPlan:\n-----";
    osems(*c.w.hp, file, c.w.semlabels, c.wholeplan(), false);
    file << "Incomplete\n\n";
    return endPrint(c, carry, pf, file.str());
}

}  // namespace

static Step expungeTerm(const NodeCtx& c, const Carry& carry) {
    return expunge(c, carry, "can't expunge required valid plan ... redisplaying ...", "... not expunging", redisplayStep);
}

Step termDisplay(const NodeCtx& c, const Carry& carry) {
    if (!c.w.valonly) {
        showTerm(c);
        return promptWith(carry);
    }
    c.out().flush();
    // The guard stays in force over the node's whole command loop and everything entered from it;
    // the suspended node it shows is made only if an interrupt comes.
    return guardedBy(" search for valid study plan suspended ...", true,
                     [p = c.pos, carry] { return enterAt(Pos{mkSPlant(p.node), p.lefts, p.rights}, carry); },
                     [c, carry]() -> Step {
                         if (pflag(c.pos.node)) {
                             showTerm(c);
                             c.out().flush();
                             return promptWith(carry);
                         }
                         return passOver(c.pos, carry, "", false);
                     });
}

Command termCommand(char key) {
    switch (key) {
        case '2': return down;
        case '6': return right;
        case 'c': return count;
        case 'f': return print;
        case 'p': return dump;
        case 'x': return expungeTerm;
        default: return sharedCommand(key);
    }
}

}  // namespace vt
