// The bad node: an abandoned branch (BadPlant), shown with its reason in debug mode only.
#include "navigator/nodes.h"

namespace vt {

namespace {

void showBad(const NodeCtx& c) {
    dplant(c.out(), 0, Courses{}, c.pos.node);
    c.out() << "\n";
}

constexpr char kBottom[] = "below ... NO MORE - that BadPlant was the bottom - redisplaying ...";
constexpr char kStart[] = "before ... NO MORE - that BadPlant was the start - redisplaying ...";
constexpr char kTop[] = "above ... NO MORE - that BadPlant was the top - redisplaying ...";

Step redisplay(const NodeCtx& c, const Carry& carry) {
    c.out() << "redisplaying ...";
    showBad(c);
    return promptWith(carry);
}

Step right(const NodeCtx& c, const Carry& carry) {
    return moveRight(c, carry, "... suspending search for any more to right", enterSame);
}

Step count(const NodeCtx& c, const Carry& carry) {
    c.out() << "Number of (valid) Study Plans below: ... 1\n";
    return promptWith(carry);
}

}  // namespace

// The entry has made sure of debug mode.
Step badDisplay(const NodeCtx& c, const Carry& carry) {
    showBad(c);
    return promptWith(carry);
}

Command badCommand(char key) {
    switch (key) {
        case '2': return againWith<kBottom>;
        case '4': return leftOrAgain<kStart>;
        case '5': return redisplay;
        case '6': return right;
        case '7': return cmdSurgeLeft;
        case '8': return upOrAgain<kTop>;
        case '9': return cmdSurgeRight;
        case '/': return cmdSearchRight;
        case '\\': return cmdSearchLeft;
        case 'c': return count;
        case 'k': return cmdKill;
        case 'q': return cmdQuit;
        case 'x': return expungeAsked;
        default: return nullptr;
    }
}

// Here h clears the screen too: only the searches, the print key and s keep it.
void badLeadIn(const NodeCtx& c, char key) {
    bool keeps = key == 's' || key == 'f' || key == '/' || key == '\\';
    if (c.windows() && !keeps) clearScreen(c.out());
    c.out() << "... ";
    c.out().flush();
}

}  // namespace vt
