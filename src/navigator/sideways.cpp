// The sideways commands: search right and left for a course name or a named set, surge left to
// the nearest larger term load and right to the nearest smaller one.
//
// All four are one walk along the row in one direction. The walk passes over siblings in a loop
// (the row can be long; siblings to the right are produced as the walk reaches them) and hands
// every place where it must stay guarded back to the level's loop as a guard frame: the whole
// walk of a right-hand command, each candidate whose validity is tested, and what follows a
// candidate that was dropped. So the C++ stack does not grow with the siblings walked.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/elements.h"
#include "catalogue/symtab.h"
#include "core/checked.h"
#include "navigator/level.h"
#include "platform/console.h"

namespace vt {

namespace {

enum class Dir { Left, Right };

// What a walk needs besides its lists; fixed for one command and shared by its guard frames.
struct Walker {
    const Walk* w = nullptr;
    Dir dir = Dir::Right;
    Pos start;    // the position the command was given
    Carry carry;  // what every position the command shows carries on
    std::function<bool(const Plant&)> qualifies;  // the test of a term node (or of a wrapped one)
    const char* found = "";           // a term node found and accepted
    const char* foundSuspended = "";  // a suspended node found
    std::string notFound;
    std::string interrupted;   // the guard over a right-hand walk
    std::string afterDropped;  // the guard over what follows a dropped candidate (right-hand)

    std::ostream& out() const { return *w->out; }
    // A node with the siblings behind it (the side the walk came from) and ahead of it.
    Pos at(Plant node, Plants behind, Plants ahead) const {
        if (dir == Dir::Right) return Pos{std::move(node), std::move(behind), std::move(ahead)};
        return Pos{std::move(node), std::move(ahead), std::move(behind)};
    }
    const Plants& behindStart() const { return dir == Dir::Right ? start.lefts : start.rights; }
};
using WalkerRef = std::shared_ptr<const Walker>;

// The siblings a walk passed, as they stay in the row: the walk's own list less the candidates it
// dropped. The nodes before the last dropped candidate are copied (most recent first); from just
// after it on, the walk's list itself stands for them. So a walk that drops nothing leaves the
// row's cells as they were, however far it goes, instead of a copy of them.
struct Passed {
    Plants copied;  // most recent first
    Plants from;    // the walk's list from just after the last dropped candidate
};

// The passed nodes in walking order, then the walk's list from where the walk stands.
Plants passedRow(const Passed& p) {
    Plants row = p.from;
    for (Plants c = p.copied; !c.isEmpty(); c = c.tail()) row = Plants::cons(c.head(), std::move(row));
    return row;
}

// The passed nodes once the candidate at `at` (a cell of the walk's list) is dropped.
Passed dropping(const Passed& p, const Plants& at) {
    Passed out{p.copied, at.tail()};
    for (Plants s = p.from; !s.sameCells(at); s = s.tail()) out.copied = Plants::cons(s.head(), std::move(out.copied));
    return out;
}

Step walkOn(const WalkerRef& k, Plants behind, Plants ahead, Passed passed);

// A term node that passed the test (the head of `ahead`): accepted at once, or in valid-plans mode
// once its flag says a valid plan continues below it. The flag may take long; an interrupt shows
// the node suspended.
Step candidate(const WalkerRef& k, const Plants& behind, const Plants& ahead, const Passed& passed) {
    const Plant& x = ahead.head();
    const Plants& farther = ahead.tail();
    return guardedBy(
        "found ...! but test for valid study plan suspended ...", true,
        [k, x, behind, farther] { return enterAt(k->at(mkSPlant(x), behind, farther), k->carry); },
        [k, x, behind, ahead, farther, passed]() -> Step {
            if (!k->w->valonly || pflag(x)) {
                k->out() << k->found;
                return enterAt(k->at(x, behind, farther), k->carry);
            }
            // x is dropped: it stands in neither list from here on.
            Passed rest = dropping(passed, ahead);
            if (k->dir == Dir::Left) return walkOn(k, behind, farther, std::move(rest));
            // Only x is lost on an interrupt: its farther siblings stay, produced or not.
            return guardedBy(
                k->afterDropped, true,
                [k, rest] { return enterAt(k->at(k->start.node, k->behindStart(), passedRow(rest)), k->carry); },
                [k, behind, farther, rest] { return walkOn(k, behind, farther, rest); });
        });
}

Step walkOn(const WalkerRef& k, Plants behind, Plants ahead, Passed passed) {
    for (;;) {
        if (ahead.isEmpty()) {
            k->out() << k->notFound;
            return enterAt(k->at(k->start.node, k->behindStart(), passedRow(passed)), k->carry);
        }
        const Plant& x = ahead.head();
        if (isPlant(x) && k->qualifies(x)) return candidate(k, behind, ahead, passed);
        if (isSPlant(x) && isPlant(suspended(x)) && k->qualifies(suspended(x))) {
            k->out() << k->foundSuspended;
            return enterAt(k->at(x, behind, ahead.tail()), k->carry);
        }
        behind = Plants::cons(x, std::move(behind));
        Plants farther = ahead.tail();
        ahead = std::move(farther);
    }
}

// Starts the walk; a right-hand walk runs under a guard that shows the row as it was.
Step startWalk(const WalkerRef& k) {
    const Pos& p = k->start;
    Plants behind = Plants::cons(p.node, k->behindStart());
    Plants ahead = k->dir == Dir::Right ? p.rights : p.lefts;
    if (k->dir == Dir::Left) return walkOn(k, std::move(behind), ahead, Passed{Plants(), ahead});
    return guardedBy(
        k->interrupted, true, [k] { return enterAt(k->start, k->carry); },
        [k, behind, ahead] { return walkOn(k, behind, ahead, Passed{Plants(), ahead}); });
}

// ---- searches ------------------------------------------------------------------------------------

// Whether a node's own courses match the search string: by membership when the string is exactly
// a named set's name, else by the display names.
std::function<bool(const Plant&)> matcher(const std::string& s, const Symtree& symtab) {
    std::optional<CourseOrSet> entry = lkustx(s, symtab);
    if (entry && !entry->isCourse()) {
        CourseSet member = entry->set().second;
        return [member](const Plant& n) {
            for (const Course& c : pcourses(n))
                if (member(c)) return true;
            return false;
        };
    }
    return [s](const Plant& n) {
        for (const Course& c : pcourses(n))
            if (substring(s, dispname(c))) return true;
        return false;
    };
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

Step search(const NodeCtx& c, const Carry& carry, Dir dir) {
    const char* name = dir == Dir::Right ? "right" : "left";
    std::ostream& out = c.out();
    const std::string question =
        carry.srchdef ? "search " + std::string(name) + " (default " + quoted(*carry.srchdef) + ") for (newline terminates):"
                      : "search " + std::string(name) + " (no default set yet) for (newline terminates):";
    std::string line = askLine(out, question, *c.w.in);
    if (c.windows()) clearScreen(out);
    std::string s = !line.empty() ? line : carry.srchdef.value_or("");
    if (s.empty()) {
        out << "null search string! ... redisplaying ...";
        return enterAt(c.pos, Carry{carry.pfile, std::nullopt});
    }
    out << "searching " << name << " for " << s << " ... ";
    out.flush();
    auto k = std::make_shared<Walker>();
    k->w = &c.w;
    k->dir = dir;
    k->start = c.pos;
    k->carry = Carry{carry.pfile, s};
    k->qualifies = matcher(s, c.w.symtab);
    k->found = dir == Dir::Right ? "found ...!" : "found ...";
    k->foundSuspended = dir == Dir::Right ? "found! ..." : "found ...";
    k->notFound = "search string " + quoted(s) + " not found! ... redisplaying ...";
    k->interrupted = "search for string " + quoted(s) + " interrupted ... redisplaying original ...";
    k->afterDropped = "search for string " + quoted(s) + " interrupted! ... redisplaying ...";
    return startWalk(k);
}

// ---- surges --------------------------------------------------------------------------------------

// The credit of a term's courses, every entry counted.
std::int64_t termTotal(const Plant& n) {
    std::int64_t sum = 0;
    for (const Course& c : pcourses(n)) sum = checkedAdd(sum, credit(c), "term credit total");
    return sum;
}

Step surge(const NodeCtx& c, const Carry& carry, Dir dir) {
    std::ostream& out = c.out();
    if (c.windows()) clearScreen(out);
    out << (dir == Dir::Right ? "surging right for next smallest ... " : "surging left for next largest ... ");
    out.flush();
    auto k = std::make_shared<Walker>();
    k->w = &c.w;
    k->dir = dir;
    k->start = c.pos;
    k->carry = carry;
    k->found = "found ...!";
    k->foundSuspended = "found! ...";
    k->notFound = dir == Dir::Right ? "surge right target not exists! ... redisplaying ..."
                                    : "surge left target not exists! ... redisplaying ...";
    k->interrupted = "surge right interrupted ... redisplaying original ...";
    k->afterDropped = "surge right interrupted ... redisplaying ...";
    const Plant& node = c.pos.node;
    const Plant* term = isPlant(node) ? &node : isSPlant(node) && isPlant(suspended(node)) ? &suspended(node) : nullptr;
    if (!term) {
        // A node without courses (an abandoned branch) has no load to compare: the row is shown as
        // it was, without producing a sibling.
        auto none = [k] {
            k->out() << k->notFound;
            return enterAt(k->start, k->carry);
        };
        if (dir == Dir::Left) return none();
        return guardedBy(k->interrupted, true, [k] { return enterAt(k->start, k->carry); }, none);
    }
    std::int64_t target = termTotal(*term);
    if (dir == Dir::Right)
        k->qualifies = [target](const Plant& n) { return termTotal(n) < target; };
    else
        k->qualifies = [target](const Plant& n) { return termTotal(n) > target; };
    return startWalk(k);
}

}  // namespace

Step cmdSearchRight(const NodeCtx& c, const Carry& carry) { return search(c, carry, Dir::Right); }
Step cmdSearchLeft(const NodeCtx& c, const Carry& carry) { return search(c, carry, Dir::Left); }
Step cmdSurgeLeft(const NodeCtx& c, const Carry& carry) { return surge(c, carry, Dir::Left); }
Step cmdSurgeRight(const NodeCtx& c, const Carry& carry) { return surge(c, carry, Dir::Right); }

}  // namespace vt
