#include "configuration/check.h"

#include "catalogue/elements.h"
#include "configuration/listops.h"

namespace vt {
namespace {

enum class Kind { Absent, Course, Set };

// Blocks repeat when equal in set name, credit and basis list.
struct BlockHash {
    std::size_t operator()(const SchemaBlock& b) const {
        const std::hash<std::string> h;
        std::size_t v = h(b.blkname) ^ (std::hash<std::int64_t>{}(b.blkcredit) * 0x9E3779B97F4A7C15ull);
        for (const std::string& n : b.blkbasis) v = (v * 1000003) ^ h(n);
        return v;
    }
};

Kind kindOf(const std::string& name, const Symtree& t) {
    auto e = lkustx(name, t);
    if (!e) return Kind::Absent;
    return e->isCourse() ? Kind::Course : Kind::Set;
}

bool visibleSet(const Entry& e, const OptionSet& opts) { return !e.isCourse() && (e.set().pub || opts(Options::PowerUser)); }

std::string elements(const std::vector<std::string>& xs) {
    std::vector<SchName> es;
    es.reserve(xs.size());
    for (const std::string& x : xs) es.push_back(SchName::name(x));
    return showSchNames(es);
}

// The shown form of what a check found, or nothing when it found nothing.
template <class T, class Show>
std::string shown(const std::vector<T>& found, Show show) {
    return found.empty() ? std::string() : show(found);
}

}  // namespace

std::string checkschema(const Symtree& table, const OptionSet& opts, const SchemaDef& s) {
    // 1, 2: prior study must name courses.
    std::vector<std::string> priorSets, priorUnknown;
    for (const std::string& n : s.schpriors) {
        Kind k = kindOf(n, table);
        if (k == Kind::Set) priorSets.push_back(n);
        if (k == Kind::Absent) priorUnknown.push_back(n);
    }

    // 3, 4, 5: blocks must name visible sets, and their basis member courses of that set.
    std::vector<SchemaBlock> badBlocks;
    std::vector<std::string> basisNonCourse, basisNonMember;
    for (const SchemaBlock& b : s.schblocks) {
        auto e = lkustallM(b.blkname, table);
        if (!e || !visibleSet(*e, opts)) {
            badBlocks.push_back(b);
            continue;
        }
        const CourseSet& member = e->set().pred;
        for (const std::string& n : b.blkbasis) {
            auto x = lkustx(n, table);
            if (!x || !x->isCourse())
                basisNonCourse.push_back(n);
            else if (!member(x->course()))
                basisNonMember.push_back(n);
        }
    }

    // 6: a course cannot be both prior study and the basis of a block.
    std::vector<std::string> overlap;
    NameSet basisNames;
    for (const SchemaBlock& b : s.schblocks) basisNames.insert(b.blkbasis.begin(), b.blkbasis.end());
    for (const std::string& n : s.schpriors)
        if (basisNames.count(n)) overlap.push_back(n);

    // 7: prescribed names must be courses (NULL with a credit counts as one) or visible sets.
    std::vector<std::string> undefinedCourses;
    for (const auto& period : s.schcourses)
        for (const SchName& e : period) {
            if (!e.isName()) continue;
            auto x = prelkustallM(e.text, table);
            if (!x || (!x->isCourse() && !visibleSet(*x, opts))) undefinedCourses.push_back(e.text);
        }

    // 8: limits must name sets, hidden ones included.
    std::vector<std::string> nonSetTotals;
    for (const SchemaTotal& t : s.schtotals)
        if (kindOf(t.totset, table) != Kind::Set) nonSetTotals.push_back(t.totset);

    // 9: required names must be courses.
    std::vector<std::string> somewhereNonCourse;
    for (const std::string& n : s.schsomewhere)
        if (kindOf(n, table) != Kind::Course) somewhereNonCourse.push_back(n);

    // 10, 11: excluded and prioritised names must be known.
    auto unknownNames = [&](const std::vector<SchName>& es) {
        std::vector<std::string> out;
        for (const SchName& e : es)
            if (e.isName() && kindOf(e.text, table) == Kind::Absent) out.push_back(e.text);
        return out;
    };
    std::vector<std::string> nowhereUnknown = unknownNames(s.schnowhere);
    std::vector<std::string> priorityUnknown = unknownNames(s.schpriority);

    // One row per finding, in report order: the text before the configuration's name, the text
    // after it, and what was found in its shown form (nothing found: no line).
    struct Row {
        const char* head;
        const char* tail;
        std::string found;
    };
    const Row rows[] = {
        {"set(s) of courses in #priors of configuration ", ": ", shown(nub(priorSets), showTexts)},
        {"unknown course name(s) in #priors of configuration ", ": ", shown(nub(priorUnknown), showTexts)},
        {"non-set(s) given as #block name(s) in configuration ", ": ",
         shown(nub<SchemaBlock, BlockHash>(badBlocks), showSchemaBlocks)},
        {"non-course(s) listed as #block credit basis in configuration ", ": ",
         shown(nub(basisNonCourse), showTexts)},
        {"non-member course of block listed as #block credit basis in configuration ", ": ",
         shown(nub(basisNonMember), showTexts)},
        {"course name(s) in #priors overlap with course name(s) in #block(s) in configuration ", ": ",
         shown(overlap, showTexts)},
        {"undefined course name(s) in configuration ", " #courses lists: ", shown(nub(undefinedCourses), elements)},
        {"non-set(s) given as set names in configuration ", " #totalfrom limits: ",
         shown(nub(nonSetTotals), showTexts)},
        {"non-course(s) listed as #somewhere in configuration ", ": ", shown(nub(somewhereNonCourse), showTexts)},
        {"unknown names for course(s) or set(s) listed as #nowhere in configuration ", ": ",
         shown(nub(nowhereUnknown), elements)},
        {"unknown names for course(s) or set(s) listed as #priority in configuration ", ": ",
         shown(nub(priorityUnknown), elements)},
    };
    std::string out;
    for (const Row& r : rows)
        if (!r.found.empty()) out += r.head + s.schname + r.tail + r.found + "\n";
    return out;
}

}  // namespace vt
