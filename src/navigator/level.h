#pragma once
// One level of the plan walk: `dpx`, and the pieces every node kind plugs into.
//
// A level is one loop (see level.cpp). Each turn of the loop runs one Step and gets the next one:
//   Enter  - show `node` afresh at this level (a move, redisplay, print, retry, expunge, search,
//            surge or pass-over lands here): the entry checks the node's shape, picks its kind and
//            runs the kind's display;
//   Prompt - one cycle of the command loop at the node of the latest entry: "Next? ", a key, the
//            screen clearing, "... ", then the kind's command for the key;
//   Return - the level's own result (move up, quit, kill, nothing left);
//   Guard  - push a guard frame, then run a body under it. The frame stays in force until the
//            level returns; a UserInterrupt that reaches the loop is handled by the innermost
//            frame in force (its message, then the Step it saved), exactly as nested handlers
//            around the rest of the walk would.
// Only moving down (key 2) calls `dpx` for a new level, so the call depth is the number of terms.
//
// Plugging in a node kind: add it to NodeKind, recognise it in classify() (level.cpp), and give
// it a KindOps entry in kindOps(): its display (returns the first Step, usually Prompt), its
// command table (key -> Command) and its answer to a key it has no command for. Plugging in a
// command: write a Command (Step from a NodeCtx and the loop values) and put it in the command
// table of every kind that offers it; a command that shows this level again returns Enter, one
// that must stay guarded over the walk that follows returns Guard.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/symtab.h"
#include "core/seq.h"
#include "planner/plant.h"
#include "planner/studyterms.h"
#include "platform/console.h"

namespace vt {

// The values that stay fixed for a whole walk, and where the walk talks to the user.
struct Walk {
    bool valonly = true;         // show only nodes from which a valid complete plan continues
    HPRef hp;                    // the planning run's parameters record
    Symtree symtab;
    OptionSet opts;
    Courses priorcs;             // the prior study
    Seq<When> semlabels;         // the study terms from the start term on (endless)
    std::string cfgtext;         // the configuration's report text
    std::ostream* out = nullptr; // the screen
    Input* in = nullptr;         // the keyboard (and the lines of the report-file question)
};

// Where a level stands in the tree: its terms, the course lists of the terms above, and the row
// the level was entered with.
struct Place {
    Seq<When> levelsems;          // the study terms from this level's term on
    std::vector<Courses> aboves;  // the terms above, the top term first (the plan so far)
    Plants entered;               // the row as given to the level (its own cells); may be left empty
};

// A node among its siblings: the row is lefts reversed, node, rights.
struct Pos {
    Plant node;
    Plants lefts;   // nearest first, all already reached
    Plants rights;  // in order, produced on demand
};

// The values every command carries on: the report-file state and the default search string.
struct Carry {
    PrintFile pfile;
    std::optional<std::string> srchdef;
};

struct DpxResult {
    Plants siblings;  // the level's row as it ends; empty when no node is left
    DPX outcome = DPX::Dok;
    PrintFile pfile;
    std::optional<std::string> srchdef;
};

struct Step;

// A guard in force over the walk that follows: its message and where to go on after it. The
// place to go on is computed only when an interrupt comes, so a guard is cheap to set up.
struct GuardFrame {
    std::string message;  // written with interrupts held back; "" writes nothing
    bool flush = true;
    std::function<Step()> onInterrupt;
};

struct Step {
    struct Enter {
        Pos pos;
        Carry carry;
    };
    struct Prompt {
        Carry carry;
    };
    struct Return {
        DpxResult result;
    };
    struct Guard {
        GuardFrame frame;
        std::function<Step()> body;
    };
    std::variant<Enter, Prompt, Return, Guard> v;
};

Step enterAt(Pos pos, Carry carry);
Step promptWith(Carry carry);
Step returnWith(Plants siblings, DPX outcome, Carry carry);
Step guarded(const char* message, bool flush, Step onInterrupt, std::function<Step()> body);
Step guardedBy(std::string message, bool flush, std::function<Step()> onInterrupt, std::function<Step()> body);

enum class NodeKind { Term, Final, End, Bad, Suspended };

// What a display or command sees: the walk, the level, the entry's position and the node's parts.
struct NodeCtx {
    const Walk& w;
    const Place& place;
    const Pos& pos;
    NodeKind kind;
    std::ostream& out() const { return *w.out; }
    bool debug() const { return w.opts(Options::Debug); }
    bool windows() const { return w.opts(Options::Windows); }
    // The plan so far: the courses of the terms above, then the node's own (a Plant's or, for a
    // suspended node, the wrapped Plant's).
    std::vector<Courses> wholeplan() const;
    // The level's row: lefts reversed, node, rights.
    Plants siblings() const;
};

using Command = Step (*)(const NodeCtx&, const Carry&);

struct KindOps {
    Step (*display)(const NodeCtx&, const Carry&);
    Command (*command)(char key);  // nullptr: the kind has no command for the key
    Command noCommand;             // the answer to such a key
    void (*leadIn)(const NodeCtx&, char key);  // after the key: the screen clearing and "... "
};
const KindOps& kindOps(NodeKind k);

// The level function: shows `pos.node` at its place and runs the walk from it until the level
// ends. Failures other than the user interrupt pass out unchanged; a UserInterrupt that no guard
// of this level handles passes to the level above.
DpxResult dpx(const Walk& w, const Place& place, Pos pos, Carry carry);

// ---- commands and steps shared by the node kinds ------------------------------------------------

// The lead-in after a command key: clears the screen in windows mode unless the key is h, s, f,
// / or backslash, then "... " and a flush.
void standardLeadIn(const NodeCtx& c, char key);

// The row of siblings of a position.
Plants siblingsOf(const Pos& p);
// The same row, as the cells of `entered` when it is that row (the walk left out and replaced no
// node of it, and the position's right siblings are its cells or list its nodes up to them): a
// level that hands its row back then keeps no copy of the siblings it passed. Looks only at cells
// already produced.
Plants siblingsOf(const Plants& entered, const Pos& p);
// The node of this entry afresh, with the given values.
Step enterSame(const NodeCtx& c, const Carry& carry);
// Windows mode: " ... redisplaying ..." and the node afresh; otherwise the prompt again.
Step redisplayStep(const NodeCtx& c, const Carry& carry);
// Going on without a node: the nearest right sibling, else the nearest left one, else the level
// ends with nothing left.
Step onward(const Pos& p, const Carry& carry);
// The guard of a pass over a node that is not shown: on an interrupt the walk goes on at the
// nearest left sibling, or the level ends holding the right siblings still unproduced.
Step passOver(const Pos& p, const Carry& carry, const char* message, bool flush);

Step cmdRedisplay(const NodeCtx& c, const Carry& carry);   // 5
Step cmdHelp(const NodeCtx& c, const Carry& carry);        // h
Step cmdShowConfig(const NodeCtx& c, const Carry& carry);  // s
Step cmdKill(const NodeCtx& c, const Carry& carry);        // k
Step cmdQuit(const NodeCtx& c, const Carry& carry);        // q
Step cmdSearchRight(const NodeCtx& c, const Carry& carry); // /
Step cmdSearchLeft(const NodeCtx& c, const Carry& carry);  // backslash
Step cmdSurgeLeft(const NodeCtx& c, const Carry& carry);   // 7
Step cmdSurgeRight(const NodeCtx& c, const Carry& carry);  // 9

}  // namespace vt
