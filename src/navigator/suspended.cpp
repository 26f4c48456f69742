// The suspended node: an SPlant standing for a Plant whose search for a valid plan the user broke
// off. It is shown with the plan so far marked as suspended; r takes the work up again.
#include <sstream>

#include "navigator/listing.h"
#include "navigator/nodes.h"

namespace vt {

namespace {

const Plant& wrapped(const NodeCtx& c) { return suspended(c.pos.node); }

constexpr char kDown[] = "below ... NO MORE (for now at least) - can't enter suspension - redisplaying ...";
constexpr char kStart[] = "before ... NO MORE - that was the start - redisplaying ...";
constexpr char kRedisplay[] = "redisplaying ...";
constexpr char kTop[] = "above ... NO MORE - that was the top - redisplaying ...";

// The next sibling may take long to produce; an interrupt brings the walk back here, and the next
// move right continues the production where it stopped.
Step right(const NodeCtx& c, const Carry& carry) {
    c.out() << "after ...";
    c.out().flush();
    return guarded(" suspending search for any more to right", true, enterAt(c.pos, carry),
                   [c, p = c.pos, carry]() -> Step {
                       if (p.rights.isEmpty()) {
                           c.out() << " NO MORE - that was the end - redisplaying ...";
                           return enterAt(p, carry);
                       }
                       c.out().flush();
                       return enterAt(Pos{p.rights.head(), Plants::cons(p.node, p.lefts), p.rights.tail()}, carry);
                   });
}

Step count(const NodeCtx& c, const Carry& carry) {
    c.out() << (c.debug() ? "Number of (valid) Study Plans below: ... SUSPENSION - unknown\n" : "eh? ...\n");
    return promptWith(carry);
}

Step print(const NodeCtx& c, const Carry& carry) {
    PrintFile pf = beginPrint(c, carry);
    std::ostringstream file;  // the record, written whole by endPrint
    if (c.debug()) file << pmsgKnown(wrapped(c)) << "\n";
    file << "-----\nPlan:\n-----";
    osems(*c.w.hp, file, c.w.semlabels, c.wholeplan(), true);
    file << "Incomplete\n\n";
    return endPrint(c, carry, pf, file.str());
}

Step show(const NodeCtx& c, const Carry& carry) {
    dplant(c.out(), 0, Courses{}, c.pos.node);
    c.out() << "\n";
    return promptWith(carry);
}

// The level entered afresh at the wrapped node, whatever of it was produced kept; an interrupt
// that nothing nearer takes shows the suspended node again as it was when r was pressed.
Step retry(const NodeCtx& c, const Carry& carry) {
    c.out() << "retry suspension ...";
    const Pos& p = c.pos;
    return guarded("... aborting retry of suspension", true, enterAt(p, carry),
                   [p, carry] { return enterAt(Pos{suspended(p.node), p.lefts, p.rights}, carry); });
}

}  // namespace

Step suspendedDisplay(const NodeCtx& c, const Carry& carry) {
    writeWhole(c.out(), [&](std::ostream& out) {
        out << "\n";
        // The wrapped node's test was interrupted: its message is shown as far as it is known,
        // without growing the level below it.
        const std::string msg = pmsgKnown(wrapped(c));
        if (!msg.empty()) out << "message: " << msg << "\n";
        osems(*c.w.hp, out, c.w.semlabels, c.wholeplan(), true);
    });
    c.out().flush();
    return promptWith(carry);
}

Command suspendedCommand(char key) {
    switch (key) {
        case '2': return againWith<kDown>;
        case '4': return leftOrAgain<kStart>;
        case '5': return againWith<kRedisplay>;
        case '6': return right;
        case '7': return cmdSurgeLeft;
        case '8': return upOrAgain<kTop>;
        case '9': return cmdSurgeRight;
        case '/': return cmdSearchRight;
        case '\\': return cmdSearchLeft;
        case 'c': return count;
        case 'f': return print;
        case 'h': return cmdHelp;
        case 'k': return cmdKill;
        case 'p': return show;
        case 'q': return cmdQuit;
        case 'r': return retry;
        case 's': return cmdShowConfig;
        case 'x': return expungeAsked;
        default: return nullptr;
    }
}

}  // namespace vt
