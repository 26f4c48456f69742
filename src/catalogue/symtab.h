#pragma once
// The symbol table: every course under its key and every named set under its name, in one
// unbalanced binary search tree whose shape follows the order of insertion (the dump shows it).
//
// The table is an immutable value; inserting gives a new table sharing every untouched subtree.
// Insertion is computed on demand: a clash is reported when the part of the tree where it lies is
// first examined.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/params.h"
#include "core/lazy.h"

namespace vt {

// An entry: a course or a whole named-set record.
struct Entry {
    std::variant<Course, SS> v;
    bool isCourse() const { return v.index() == 0; }
    const Course& course() const { return std::get<0>(v); }
    const SS& set() const { return std::get<1>(v); }
    const std::string& key() const { return isCourse() ? course()->nameof : set().name; }
};

struct STNode;
// A table: a lazily computed node, nullptr being the empty table (Nsym).
using Symtree = Lazy<std::shared_ptr<const STNode>>;

struct STNode {
    Entry stentry;
    Symtree stleft;
    Symtree stright;
};

Symtree Nsym();
std::string snam(const Symtree& t);
Symtree incst(Course c, Symtree t);
Symtree inpst(SS s, Symtree t);

CourseOrSet lkust(const std::string& name, const Symtree& t);
Course lkustc(const std::string& name, const Symtree& t);
CourseSet lkustp(const std::string& name, const Symtree& t);
std::optional<CourseOrSet> lkustx(const std::string& name, const Symtree& t);
Entry lkustall(const std::string& name, const Symtree& t);
std::optional<Entry> lkustallM(const std::string& name, const Symtree& t);
SS lkustss(const std::string& name, const Symtree& t);

// "[" + items joined by ", " + "]" (empty text for no names); each item is written as soon as
// it is known, so a failing lookup leaves the items before it written.
void showstrlist(std::ostream& out, const Symtree& t, const std::vector<std::string>& names);
std::string showstrlist(const Symtree& t, const std::vector<std::string>& names);

// The dump: one line per entry and per empty subtree, in pre-order, two blanks per level.
void showsymtree(std::ostream& out, const Symtree& t);
std::string showsymtree(const Symtree& t);

// Calls visit for every entry in ascending name order (left subtree, entry, right subtree). The
// walk keeps its own stack, so a table as deep as it has entries needs no call per level.
void forEachEntry(const Symtree& t, const std::function<void(const Entry&)>& visit);

// The visible named sets in ascending name order (hidden ones only in power-user mode).
std::vector<NamedSet> outsetnams(const OptionSet& opts, const Symtree& t);

}  // namespace vt
