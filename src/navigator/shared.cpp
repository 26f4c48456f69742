// Commands that the term node and the final-term node share.
#include <utility>

#include "navigator/keys.h"
#include "navigator/nodes.h"
#include "navigator/reportfile.h"

namespace vt {

// Steps to the nearest left sibling. The lefts are kept nearest first, so with lefts B, A, node C
// and rights D the new position is node B, lefts A, rights C, D.
Step cmdLeft(const NodeCtx& c, const Carry& carry) {
    const Pos& p = c.pos;
    if (p.lefts.isEmpty()) {
        c.out() << "before ... NO MORE - that was the start";
        return redisplayStep(c, carry);
    }
    c.out() << "before ...";
    c.out().flush();
    return enterAt(Pos{p.lefts.head(), p.lefts.tail(), Plants::cons(p.node, p.rights)}, carry);
}

Step cmdUp(const NodeCtx& c, const Carry& carry) {
    if (c.place.aboves.empty()) {
        c.out() << "above ... NO MORE - that was the top";
        return redisplayStep(c, carry);
    }
    c.out() << "above ...";
    return returnWith(c.siblings(), DPX::Dok, carry);
}

Step moveRight(const NodeCtx& c, const Carry& carry, const char* interruptMsg,
               Step (*atEnd)(const NodeCtx&, const Carry&)) {
    c.out() << "after ";
    c.out().flush();
    // The body runs at once, before the level moves on, so the context still refers to this entry.
    return guarded(interruptMsg, true, enterAt(c.pos, carry), [c, p = c.pos, carry, atEnd]() -> Step {
        // The rights are looked at only in here because siblings on that side may still have to be
        // produced, which can take long; the guard lets an interrupt return to the same node. With
        // lefts B, A, node C and rights D, E the move gives node D, lefts C, B, A and rights E.
        if (p.rights.isEmpty()) {
            c.out() << "... NO MORE - that was the end - redisplaying ...";
            return atEnd(c, carry);
        }
        c.out() << "... ";
        c.out().flush();
        return enterAt(Pos{p.rights.head(), Plants::cons(p.node, p.lefts), p.rights.tail()}, carry);
    });
}

// On an interrupt the expunged node stays out, and no other sibling is lost: the walk goes on at
// the nearest left sibling with the right ones still to be produced, or the level ends holding
// the right ones.
Step expungeConfirmed(const NodeCtx& c, const Carry& carry) {
    c.out() << " ... expunging ...";
    const Pos& p = c.pos;
    // The fallback must be ready before the guarded body starts, and it passes the rights on
    // without testing them, since that test may be the slow part. With lefts B, A, expunged node C
    // and rights D, an interrupt leads to B with lefts A and rights D, while the normal course
    // leads to D with lefts B, A.
    Step fallBack = !p.lefts.isEmpty() ? enterAt(Pos{p.lefts.head(), p.lefts.tail(), p.rights}, carry)
                                       : returnWith(p.rights, DPX::Dok, carry);
    return guarded(" expunged! (leftwards - aborted search for next to the right)", true, std::move(fallBack),
                   [c, p, carry]() -> Step {
                       if (!p.rights.isEmpty()) {
                           c.out() << " expunged! ... after ...";
                           return enterAt(Pos{p.rights.head(), p.lefts, p.rights.tail()}, carry);
                       }
                       c.out() << " expunged! (leftwards - none to the right)";
                       // The rights are known to be empty by now, so an empty list loses nothing.
                       // With no lefts either, the level ends and hands back an empty row.
                       if (!p.lefts.isEmpty()) return enterAt(Pos{p.lefts.head(), p.lefts.tail(), Plants()}, carry);
                       return returnWith(Plants(), DPX::Dok, carry);
                   });
}

Step expunge(const NodeCtx& c, const Carry& carry, const char* refusal, const char* notConfirmed,
             Step (*afterNo)(const NodeCtx&, const Carry&)) {
    if (c.w.valonly) {
        c.out() << refusal;
        return enterAt(c.pos, carry);
    }
    return askExpunge(c, carry, notConfirmed, afterNo);
}

Step askExpunge(const NodeCtx& c, const Carry& carry, const char* notConfirmed,
                Step (*afterNo)(const NodeCtx&, const Carry&)) {
    std::ostream& out = c.out();
    out << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(c.w.opts, *c.w.in, out) != 'y') {
        out << notConfirmed;
        return afterNo(c, carry);
    }
    return expungeConfirmed(c, carry);
}

Step expungeAsked(const NodeCtx& c, const Carry& carry) {
    return askExpunge(c, carry, "... not expunging, redisplaying ...", enterSame);
}

// Gives nullptr for a key outside the shared set. Key 6 is not here because moveRight needs an
// interrupt message and an end-of-row step, which a plain Command has no room for.
Command sharedCommand(char key) {
    switch (key) {
        case '4': return cmdLeft;
        case '5': return cmdRedisplay;
        case '7': return cmdSurgeLeft;
        case '8': return cmdUp;
        case '9': return cmdSurgeRight;
        case '/': return cmdSearchRight;
        case '\\': return cmdSearchLeft;
        case 'h': return cmdHelp;
        case 'k': return cmdKill;
        case 'q': return cmdQuit;
        case 's': return cmdShowConfig;
        default: return nullptr;
    }
}

PrintFile beginPrint(const NodeCtx& c, const Carry& carry) {
    // Clearing has to come first: gethandle may ask for a file name on this same screen, and a
    // later clear would wipe out the question.
    if (c.windows()) clearScreen(c.out());
    PrintFile pf = gethandle(c.w.cfgtext, carry.pfile, c.out(), *c.w.in);
    c.out() << "printing plan to " << pf.openState().name << " ...";
    return pf;
}

Step endPrint(const NodeCtx& c, const Carry& carry, const PrintFile& pf, const std::string& record) {
    std::ostream& file = *pf.openState().file;
    file << record;
    file.flush();  // "done" only once the record is in the file
    c.out() << "... done";
    // The new file state must travel on in the carry, otherwise the next print would start from
    // the old one. The default search string is kept as it was.
    return enterAt(c.pos, Carry{pf, carry.srchdef});
}

// Only prompts again instead of entering the node afresh, so the display is not repeated and the
// carry stays unchanged.
Step ehNoCommand(const NodeCtx& c, const Carry& carry) {
    c.out() << "eh? ...";
    return promptWith(carry);
}

}  // namespace vt
