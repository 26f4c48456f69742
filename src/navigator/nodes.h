#pragma once
// The node kinds' displays, command tables and stray-key answers (one file per kind).
#include "navigator/level.h"

namespace vt {

Step termDisplay(const NodeCtx& c, const Carry& carry);
Command termCommand(char key);

Step finalDisplay(const NodeCtx& c, const Carry& carry);
Command finalCommand(char key);
Step finalNoCommand(const NodeCtx& c, const Carry& carry);
// "eh? ..." and the same prompt again: the answer of every kind but the final-term node to a key
// it has no command for.
Step ehNoCommand(const NodeCtx& c, const Carry& carry);

Step endDisplay(const NodeCtx& c, const Carry& carry);
Command endCommand(char key);
void endLeadIn(const NodeCtx& c, char key);

Step badDisplay(const NodeCtx& c, const Carry& carry);
Command badCommand(char key);
void badLeadIn(const NodeCtx& c, char key);

Step suspendedDisplay(const NodeCtx& c, const Carry& carry);
Command suspendedCommand(char key);

// The total line of a complete plan's end node (after `lead`) and its set lines.
void writeTotals(const NodeCtx& c, std::ostream& out, const char* lead, const Plant& end);

// Commands that term and final nodes share.
Step cmdLeft(const NodeCtx& c, const Carry& carry);  // 4
Step cmdUp(const NodeCtx& c, const Carry& carry);    // 8
// The text, then the node afresh (a move that meets an edge, a redisplay).
template <const char* Text>
Step againWith(const NodeCtx& c, const Carry& carry) {
    c.out() << Text;
    return enterAt(c.pos, carry);
}
// 4 and 8 at the nodes whose edges show the node again with a text of their own.
template <const char* AtStart>
Step leftOrAgain(const NodeCtx& c, const Carry& carry) {
    return c.pos.lefts.isEmpty() ? againWith<AtStart>(c, carry) : cmdLeft(c, carry);
}
template <const char* AtTop>
Step upOrAgain(const NodeCtx& c, const Carry& carry) {
    return c.place.aboves.empty() ? againWith<AtTop>(c, carry) : cmdUp(c, carry);
}

// 6: "after ", then under a guard (message on interrupt: interruptMsg; the same node again) the
// next right sibling, or at the end of the row "... NO MORE ..." and `atEnd`.
Step moveRight(const NodeCtx& c, const Carry& carry, const char* interruptMsg,
               Step (*atEnd)(const NodeCtx&, const Carry&));
// The commands of the keys 4 5 7 8 9 / backslash h k q s, which term and final nodes share.
Command sharedCommand(char key);
// x: refused in valid-plan mode (the node again), else the question; an answer other than y
// writes notConfirmed and goes on with afterNo.
Step expunge(const NodeCtx& c, const Carry& carry, const char* refusal, const char* notConfirmed,
             Step (*afterNo)(const NodeCtx&, const Carry&));
// The question alone, whatever the mode.
Step askExpunge(const NodeCtx& c, const Carry& carry, const char* notConfirmed,
                Step (*afterNo)(const NodeCtx&, const Carry&));
// x at a bad or suspended node: the question; an answer other than y shows the node again.
Step expungeAsked(const NodeCtx& c, const Carry& carry);
// x after the question was answered y: " ... expunging ..." and the walk goes on at a neighbour,
// under a guard that falls back to the nearest left sibling.
Step expungeConfirmed(const NodeCtx& c, const Carry& carry);
// f: clears the screen in windows mode, opens the report file and writes "printing plan to ...".
// Returns the report file's new state.
PrintFile beginPrint(const NodeCtx& c, const Carry& carry);
// After the plan's record is made: writes it into the file and flushes the file, then "... done"
// and the node again with the new state. The record is made apart and written whole at the end,
// so that the file's record ends where the print ends, never at a flush the plan's listing does
// inside it: a write that fails takes all of it out again (see NewFile).
Step endPrint(const NodeCtx& c, const Carry& carry, const PrintFile& pf, const std::string& record);

}  // namespace vt
