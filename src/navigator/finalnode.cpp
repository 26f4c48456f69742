// The final-term node: a Plant whose only child is the EndPlant closing a complete plan.
#include <sstream>

#include "catalogue/helpers.h"
#include "catalogue/symtab.h"
#include "navigator/listing.h"
#include "navigator/nodes.h"

namespace vt {

namespace {

// classify() has already grown the kids and found an EndPlant alone at their head, so taking the
// head here needs no check for an empty list.
const Plant& endChild(const NodeCtx& c) { return pkids(c.pos.node).head(); }

// Flattens prior study and the terms into one list, prior first, keeping duplicates: 2 prior
// courses and terms of 3 and 4 give 9 entries.
Courses priorAndPlan(const Courses& prior, const std::vector<Courses>& plan) {
    Courses all = prior;
    for (const Courses& cs : plan) all.insert(all.end(), cs.begin(), cs.end());
    return all;
}

// The total line and the set lines, as the valid-plan display and the print write them.
void totals(const NodeCtx& c, std::ostream& out, const char* lead) { writeTotals(c, out, lead, endChild(c)); }

// Two writes with a flush between them, so the plan is on the screen before valid() starts its
// check. "complete!" rests on that fresh check of prior study plus plan, not on the node's pflag.
void showBrowse(const NodeCtx& c) {
    std::vector<Courses> plan = c.wholeplan();
    writeWhole(c.out(), [&](std::ostream& out) {
        out << "\n" << "message: " << pmsg(c.pos.node) << "\n" << "\n";
        osemsx(*c.w.hp, out, c.w.semlabels, plan, false);
    });
    c.out().flush();
    writeWhole(c.out(), [&](std::ostream& out) {
        if (c.w.hp->valid(priorAndPlan(c.w.priorcs, plan))) out << "complete!\n";
        const Plant& end = endChild(c);
        out << "End: " << ecredit(end) << " " << showSetTriples(esets(end)) << "\n\n";
    });
}

void showValid(const NodeCtx& c) {
    writeWhole(c.out(), [&](std::ostream& out) {
        out << "\n";
        const std::string& msg = pmsg(c.pos.node);
        if (!msg.empty()) out << "message: " << msg << "\n";
        osems(*c.w.hp, out, c.w.semlabels, c.wholeplan(), false);
        totals(c, out, "\nComplete: ");
        out << "\n";
    });
    c.out().flush();
}

Step down(const NodeCtx& c, const Carry& carry) {
    c.out() << "below ... NO MORE - that was the bottom";
    return redisplayStep(c, carry);
}

Step right(const NodeCtx& c, const Carry& carry) {
    return moveRight(c, carry, "... aborting search for any more to right", redisplayStep);
}

// The answer is a constant, since the EndPlant is the only child. Outside debug mode c is answered
// like a key without a command.
Step count(const NodeCtx& c, const Carry& carry) {
    if (!c.debug()) return finalNoCommand(c, carry);
    c.out() << "Number of (valid) Study Plans below: ... 1\n";
    return redisplayStep(c, carry);
}

Step print(const NodeCtx& c, const Carry& carry) {
    PrintFile pf = beginPrint(c, carry);
    std::ostringstream file;  // the record, written whole by endPrint
    if (c.debug()) file << pmsg(c.pos.node) << "\n";
    file << "-----\nPlan:\n-----" << "\n";
    osemsx(*c.w.hp, file, c.w.semlabels, c.wholeplan(), false);
    // "Invalid: " can come up only when browsing with valonly off, as finalDisplay passes over a
    // node without pflag otherwise.
    totals(c, file, pflag(c.pos.node) ? "\nComplete: " : "Invalid: ");
    file << "\n";
    return endPrint(c, carry, pf, file.str());
}

}  // namespace

static Step expungeFinal(const NodeCtx& c, const Carry& carry) {
    return expunge(c, carry, "can't expunge a required valid plan, redisplaying ...",
                   "... not expunging, redisplaying ...", enterSame);
}

Step finalDisplay(const NodeCtx& c, const Carry& carry) {
    if (!c.w.valonly) {
        showBrowse(c);
        return promptWith(carry);
    }
    // Moves on to the nearest right sibling, else the nearest left one, else ends the level with
    // an empty row. The empty message makes an interrupt during this fall back without a word.
    if (!pflag(c.pos.node)) return passOver(c.pos, carry, "", false);
    showValid(c);
    return promptWith(carry);
}

Command finalCommand(char key) {
    switch (key) {
        case '2': return down;
        case '6': return right;
        case 'c': return count;
        case 'f': return print;
        case 'x': return expungeFinal;
        default: return sharedCommand(key);
    }
}

// standardLeadIn has cleared the screen in windows mode by now, so redisplayStep enters the node
// again there; otherwise the node is still in view and only the prompt returns.
Step finalNoCommand(const NodeCtx& c, const Carry& carry) {
    c.out() << "eh? ...";
    return redisplayStep(c, carry);
}

}  // namespace vt
