/*
 * Builds and reads a name-ordered binary tree of courses and named sets. Inserting returns a
 * suspended tree at once; lookups, the dump and the walk force nodes as they reach them, and that
 * forcing runs the pending insertions and raises name clashes. Courses and sets share one key
 * space, so a course and a set of the same name clash too. The lookups go through find and differ
 * in how they treat a missing name or an entry of the wrong kind.
 */
#include "catalogue/symtab.h"

#include <sstream>

#include "catalogue/text.h"
#include "core/failure.h"

namespace vt {
namespace {

using NodePtr = std::shared_ptr<const STNode>;

// When forced, the thunk settles one level only: it copies the node it meets and leaves the rest
// of the insertion pending in one subtree. Inserting "B" under a root "A" gives a new "A" node
// with the old left subtree and a suspended insertion on its right. Forcing t first lets earlier
// insertions take their places before this one. Only the pointer who is captured, so it must
// outlive the thunk; the callers pass string literals.
Symtree insert(Entry e, Symtree t, const char* who) {
    return Symtree(Symtree::Thunk([e = std::move(e), t = std::move(t), who]() -> NodePtr {
        const NodePtr& n = t.force();
        if (!n) return std::make_shared<const STNode>(STNode{e, Nsym(), Nsym()});
        const std::string& k = e.key();
        const std::string& nk = n->stentry.key();
        if (k < nk) return std::make_shared<const STNode>(STNode{n->stentry, insert(e, n->stleft, who), n->stright});
        if (nk < k) return std::make_shared<const STNode>(STNode{n->stentry, n->stleft, insert(e, n->stright, who)});
        // Equal keys are noticed only when forcing gets this far, so incst and inpst return
        // normally even for a duplicate.
        throw Fatal(std::string("name clash in ") + who + ": " + k);
    }));
}

// Forces just the nodes on one search path, so a pending clash elsewhere stays unnoticed. The
// result points into the table's own node; callers copy from it while the table is alive.
const Entry* find(const std::string& name, const Symtree& t) {
    const STNode* n = t.force().get();
    while (n) {
        const std::string& k = n->stentry.key();
        if (name < k)
            n = n->stleft.force().get();
        else if (k < name)
            n = n->stright.force().get();
        else
            return &n->stentry;
    }
    return nullptr;
}

// For a set only the name and membership test are passed on; callers that need the public flag use
// the lookups returning an Entry or SS.
CourseOrSet asCourseOrSet(const Entry& e) {
    if (e.isCourse()) return CourseOrSet{e.course()};
    return CourseOrSet{NamedSet{e.set().name, e.set().pred}};
}

[[noreturn]] void notFound(const std::string& name, const char* who) {
    throw Fatal("can't find " + name + " in " + who);
}

// Pre-order with the depth of each subtree; an explicit stack instead of a call per level, since
// a table filled in ascending name order is as deep as it has entries.
void dump(std::ostream& out, const Symtree& t) {
    std::vector<std::pair<const Symtree*, std::size_t>> pending{{&t, 0}};
    while (!pending.empty()) {
        auto [tree, depth] = pending.back();
        pending.pop_back();
        out << std::string(2 * depth, ' ');
        const STNode* n = tree->force().get();
        if (!n) {
            out << "Null\n";
            continue;
        }
        const Entry& e = n->stentry;
        out << (e.isCourse() ? "Course: " : (e.set().pub ? "Public Set: " : "Hidden Set: ")) << e.key() << "\n";
        // The right subtree is pushed first so that the left one is popped, and printed, first.
        pending.emplace_back(&n->stright, depth + 1);
        pending.emplace_back(&n->stleft, depth + 1);
    }
}

}  // namespace

Symtree Nsym() { return Symtree(NodePtr{}); }

std::string snam(const Symtree& t) {
    const NodePtr& n = t.force();
    if (!n) throw Fatal("no name for Nsym in snam");
    return n->stentry.key();
}

Symtree incst(Course c, Symtree t) { return insert(Entry{std::move(c)}, std::move(t), "incst"); }
Symtree inpst(SS s, Symtree t) { return insert(Entry{std::move(s)}, std::move(t), "inpst"); }

CourseOrSet lkust(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) notFound(name, "lkust");
    return asCourseOrSet(*e);
}

// A missing name is reported under lkust; only the wrong-kind message carries this function's own
// name.
Course lkustc(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) notFound(name, "lkust");
    if (!e->isCourse()) throw Fatal("found Set when looking for Course in lkustc: " + name);
    return e->course();
}

CourseSet lkustp(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) notFound(name, "lkust");
    if (e->isCourse()) throw Fatal("found Course when looking for Set in lkustp: " + name);
    return e->set().pred;
}

// Absence is an ordinary result here, but a name clash met on the search path still throws.
std::optional<CourseOrSet> lkustx(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) return std::nullopt;
    return asCourseOrSet(*e);
}

Entry lkustall(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) notFound(name, "lkustall");
    return *e;
}

std::optional<Entry> lkustallM(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) return std::nullopt;
    return *e;
}

SS lkustss(const std::string& name, const Symtree& t) {
    const Entry* e = find(name, t);
    if (!e) notFound(name, "lkustall");
    if (e->isCourse()) throw Fatal("found Course when looking for Set in lkustss: " + name);
    return e->set();
}

void showstrlist(std::ostream& out, const Symtree& t, const std::vector<std::string>& names) {
    if (names.empty()) return;
    out << "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        CourseOrSet cs = lkust(names[i], t);
        if (i) out << ", ";
        if (cs.isCourse())
            out << cs.course()->nameof;
        else
            out << "Block " << showString(cs.set().first);
    }
    out << "]";
}

// The text is collected locally, so a failing lookup loses the items before it, unlike in the
// stream version.
std::string showstrlist(const Symtree& t, const std::vector<std::string>& names) {
    std::ostringstream os;
    showstrlist(os, t, names);
    return os.str();
}

void showsymtree(std::ostream& out, const Symtree& t) { dump(out, t); }

std::string showsymtree(const Symtree& t) {
    std::ostringstream os;
    showsymtree(os, t);
    return os.str();
}

void forEachEntry(const Symtree& t, const std::function<void(const Entry&)>& visit) {
    std::vector<const STNode*> pending;  // nodes whose left subtree is walked, entry not yet visited
    const STNode* n = t.force().get();
    while (n || !pending.empty()) {
        for (; n; n = n->stleft.force().get()) pending.push_back(n);
        // The stack can't be empty here: either the loop above has just pushed a node, or the
        // outer condition held because of pending.
        n = pending.back();
        pending.pop_back();
        visit(n->stentry);
        n = n->stright.force().get();
    }
}

// The walk forces the whole tree, so a clash still pending anywhere in the table surfaces here.
std::vector<NamedSet> outsetnams(const OptionSet& opts, const Symtree& t) {
    std::vector<NamedSet> out;
    forEachEntry(t, [&](const Entry& e) {
        if (e.isCourse()) return;
        const SS& s = e.set();
        if (s.pub || opts(Options::PowerUser)) out.push_back(NamedSet{s.name, s.pred});
    });
    return out;
}

}  // namespace vt
