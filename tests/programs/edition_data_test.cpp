// Self-test of the built-in degree program's data: every count, table and membership figure that
// the edition's definition states, recomputed from the built records. One test per concern; each
// figure is a row of its own and names itself when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/prefixrule.h"
#include "catalogue/symtab.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

// Recomputes figures about a built-in catalogue of course records and compares them with constants
// written into the tests. Records are reached by number through vekCourse and sets through the
// vekSet functions. The helpers turn these into levels, offering forms, part letters and clause
// multisets, and the tests tally those. Most comparisons go through fig, which records a failure
// and goes on, so one wrong record can show up in several rows. Many expected numbers depend on
// one another: table rows add up to set sizes, and set sizes to the catalogue's size, so changing
// a record usually means changing several rows together. The tests share no mutable state and can
// run in any order.
enum Kind { Institution, PreUniversity, Placeholder };

// Kinds follow from number ranges alone: 18 to 120 are institution courses, 121 to 124
// pre-university entries and 126 to 137 placeholders. The function does no range check, so the 0
// that numberOf gives for an unknown key counts as Institution.
Kind kindOf(int num) { return num <= 120 ? Institution : (num <= 124 ? PreUniversity : Placeholder); }

// The numbers that belong to records, in rising order. Other tests rely on that order: members
// returns its result in it, and the record-order check pairs position i of the catalogue with
// position i here.
std::vector<int> numbers() {
    std::vector<int> ns;
    // 18 to 137 is 120 numbers; leaving out 125, which belongs to a set (vekSet_125) and not to a
    // record, gives the 119 records. Position 106 is therefore record 124 and position 107 is
    // record 126.
    for (int n = 18; n <= 137; ++n)
        if (n != 125) ns.push_back(n);
    return ns;
}

// The level is the first digit found in the key, or 0 when there is none, as for "MathsB". A
// placeholder's first digit is its credit: "Free Elective(#4)(1)" gives 4, so placeholders of
// credit 4 count as level 4 unless the caller filters by kind.
int level(const Course& c) {
    for (char ch : c->nameof)
        if (ch >= '0' && ch <= '9') return ch - '0';
    return 0;
}

// Takes the leading letters and stops at the first other character, so a placeholder key gives
// "Free". The cast to unsigned char is needed because isalpha is undefined for negative char
// values.
std::string prefixOf(const std::string& key) {
    std::size_t i = 0;
    while (i < key.size() && std::isalpha(static_cast<unsigned char>(key[i]))) ++i;
    return key.substr(0, i);
}

// The offering form as its answers for the two term names and for a name outside them.
std::string offering(const Course& c) {
    // The form is a function, so it can only be told by its answers. "S1" differs from the term
    // name "s1" in case: a form that tests names answers false to it, while one that accepts
    // everything answers true. The two different years would expose a form that holds for only one
    // of them.
    bool s1 = cterms(c)("s1", 2024), s2 = cterms(c)("s2", 2031), other = cterms(c)("S1", 2024);
    // "odd" stands for a form that accepts the foreign name but not both real terms. It matches no
    // row of the expected tables, so such a record shows up as a missing count elsewhere.
    if (other) return (s1 && s2) ? "always" : "odd";
    if (s1 && s2) return "s1s2";
    if (s1) return "s1";
    if (s2) return "s2";
    return "never";
}

struct Part {
    const char* name;
    const CourseSet* set;
};

// Finds the members by asking the set about each record, so the result is in rising record number
// whatever order the set was written in. Compare it with a sorted list.
std::vector<int> members(const CourseSet& s) {
    std::vector<int> out;
    for (int n : numbers())
        if (s(vekCourse(n))) out.push_back(n);
    return out;
}

// Flattens a record's clauses into the courses they name, before-items ahead of co-items in each
// clause. Rule items are skipped because they name no course. Duplicates stay: a course named in
// four clauses appears four times, so callers that count records use any_of or a set of groups.
std::vector<Course> namedIn(const Course& c) {
    std::vector<Course> out;
    for (const PC& pc : pcs(c))
        for (const auto* list : {&pc.pre, &pc.comp})
            for (const PCitem& i : *list)
                if (i.isNamed()) out.push_back(i.named());
    return out;
}

// Searches by key, not by address, so it also finds the number of a copy of a record. It returns
// 0, which is no record's number, when no key matches; the reference check relies on that. A
// unique answer depends on the keys being distinct, which the first test checks.
int numberOf(const Course& c) {
    for (int n : numbers())
        if (vekCourse(n)->nameof == c->nameof) return n;
    return 0;
}

// Which degree part a record belongs to: 'A', 'B', 'C', 'D', 'F' (placeholder), 'P' (pre-university)
// or 'O' (outside every part).
char partOf(const Course& c) {
    // The first matching set decides, but the order of these tests does not matter while the five
    // parts are disjoint, which the NamedSets test checks as zero overlaps. A block or an unknown
    // course that is in no part ends as 'O'.
    if (vekSet_5()(c)) return 'A';
    if (vekSet_9()(c)) return 'B';
    if (vekSet_11()(c)) return 'C';
    if (vekSet_13()(c)) return 'D';
    if (vekSet_125()(c)) return 'F';
    if (kindOf(numberOf(c)) == PreUniversity) return 'P';
    return 'O';
}

// The side is part of the text, so the same course as a before-item and as a co-item counts as two
// different items. Rule items share the text "<rule>", so two different rules compare equal here.
// Callers get the course key back by cutting after the first ':'.
std::string itemKey(const PCitem& i, bool co) {
    return (co ? "co:" : "pre:") + (i.isNamed() ? i.named()->nameof : std::string("<rule>"));
}

// A multiset makes clauses comparable whatever order their items are written in, and still tells a
// clause that names an item twice from one that names it once.
std::multiset<std::string> clauseItems(const PC& pc) {
    std::multiset<std::string> s;
    for (const PCitem& i : pc.pre) s.insert(itemKey(i, false));
    for (const PCitem& i : pc.comp) s.insert(itemKey(i, true));
    return s;
}

// Multiset difference that takes out one occurrence per element of b: {x, x} minus {x} leaves {x}.
// Erasing by value instead of by iterator would remove both.
std::multiset<std::string> minus(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
    std::multiset<std::string> out = a;
    for (const auto& x : b) {
        auto it = out.find(x);
        if (it != out.end()) out.erase(it);
    }
    return out;
}

// Depth-first search for the longest chain of named courses, counted in steps: a course that names
// nothing gives 0, one that names only such courses gives 1. Finished courses are kept in memo and
// courses still being explored in onPath. Both are passed in by the caller, so one memo serves all
// starting courses.
int longestChainFrom(int n, std::map<int, int>& memo, std::set<int>& onPath, bool& cycle) {
    if (auto it = memo.find(n); it != memo.end()) return it->second;
    if (onPath.count(n)) {
        // Reaching a course that is still on the current path means that it depends on itself. The
        // 0 only ends the recursion; lengths found after this are not meaningful, which is why the
        // caller checks the flag as well as the length.
        cycle = true;
        return 0;
    }
    onPath.insert(n);
    int best = 0;
    // Each named course offers its own chain plus the one step that leads to it, and the longest
    // offer wins. Repeated names cost little, since the second visit is answered from memo.
    for (const Course& d : namedIn(vekCourse(n))) best = std::max(best, 1 + longestChainFrom(numberOf(d), memo, onPath, cycle));
    onPath.erase(n);
    return memo[n] = best;
}

// Splits at newlines. A final newline adds no empty line at the end, so "a\nb\n" gives two lines;
// the listing's line count depends on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream is(text);
    for (std::string l; std::getline(is, l);) out.push_back(l);
    return out;
}

// Builds a block that stands for credit from a set without naming a course. Only the name and the
// credit carry information: the CourseSet handed over is a default-constructed one, so what ties
// the block to a set is the name.
Course blockFor(const std::string& setName, std::int64_t credit) {
    return BlockC(setName, setName, Lazy<CourseSet>(CourseSet{}), credit, Courses{}, Lazy<Courses>(Courses{}));
}

// Keeps the order given and does not remove repeats, so a test can list a course twice on purpose.
Courses recs(std::initializer_list<int> ns) {
    Courses out;
    for (int n : ns) out.push_back(vekCourse(n));
    return out;
}

// The same record repeated, a cheap way to reach a credit total: 24 copies of record 35, which has
// credit 2, make 48.
Courses copies(int n, int times) { return Courses(static_cast<std::size_t>(times), vekCourse(n)); }

// The first list is taken by value, so joining onto core or validPlan leaves the original
// unchanged for the next row.
Courses join(Courses a, const Courses& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The numbers in rising order.
std::vector<int> sorted(std::vector<int> ns) {
    std::sort(ns.begin(), ns.end());
    return ns;
}

// The 15 named sets: name in the table, flag, test.
struct NamedSetRow {
    // The name must equal the set's name in the symbol table exactly, since it is used as the
    // lookup key, as the name of a probe block and for finding a row in the insertion script.
    std::string name;
    bool pub;
    const CourseSet& (*set)();
};
// The rows live in a function-local static, so pointers to them stay valid; the insertion-order
// check keeps such pointers in a map.
const std::vector<NamedSetRow>& namedSets() {
    static const std::vector<NamedSetRow> rows = {
        {"partD", true, vekSet_13},          {"partC", true, vekSet_11},      {"partB", true, vekSet_9},
        {"nonBCompSc", true, vekSet_14},     {"partA", true, vekSet_5},       {"level 3+", false, vekSet_8},
        {"electives", true, vekSet_12},      {"level 1", false, vekSet_7},    {"Free Elective", false, vekSet_125},
        {kPrefixSet17, false, vekSet_17},    {kPrefixSet16, false, vekSet_16}, {kPrefixSet15, false, vekSet_15},
        {"B essence", false, vekSet_10},     {"A y1 Calculus & Algebra", false, vekSet_6},
        {"AllCourses", false, vekSet_4},
    };
    return rows;
}

// Entries that tell sets apart: every record, a block for every set name, and two non-courses.
const Courses& probes() {
    // 119 records, 15 blocks and two further entries make 136 probes. The blocks matter because
    // sets with the same courses may still differ in which blocks they accept; the last two carry
    // credit but match no record's key.
    static const Courses ps = [] {
        Courses out = vekCourses();
        for (const NamedSetRow& r : namedSets()) out.push_back(blockFor(r.name, 2));
        out.push_back(Dummy("", "", 2, Lazy<Courses>(Courses{})));
        const OfferTest any = [](const std::string&, std::int64_t) { return true; };
        out.push_back(NullC("NULL4", "NULL4", 4, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}), any,
                            Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{})));
        return out;
    }();
    return ps;
}

// Two set predicates cannot be compared directly, so they count as equal when they answer alike on
// every probe. A difference that no probe triggers goes unseen; a new kind of entry needs a probe
// of its own.
bool sameAnswers(const CourseSet& a, const CourseSet& b) {
    return std::all_of(probes().begin(), probes().end(), [&](const Course& c) { return a(c) == b(c); });
}

// The number of entries of a table.
long long entriesOf(const Symtree& t) {
    // An empty node counts 0 and an entry counts 1 plus both subtrees. The recursion goes as deep
    // as the tree, which is 110 levels for this table.
    const auto& node = *t;
    return node ? 1 + entriesOf(node->stleft) + entriesOf(node->stright) : 0;
}

// One stated figure: a failure names its row.
void fig(const std::string& what, long long actual, long long expected) { EXPECT_EQ(actual, expected) << what; }

// The number of records (by number and record) for which pred holds.
template <class Pred>
long long count(Pred pred) {
    // The predicate gets the number as well as the record, because the kind of a record can be
    // told only from its number.
    long long k = 0;
    for (int n : numbers())
        if (pred(n, vekCourse(n))) ++k;
    return k;
}

// The number of records in both sets.
long long both(const CourseSet& a, const CourseSet& b) {
    // Both arguments are CourseSets, so a lambda can stand in for one of them; later rows use this
    // to count the members of a set that have some other property.
    return count([&](int, const Course& c) { return a(c) && b(c); });
}

// All 15 named sets.
const std::vector<const CourseSet*>& allSets() {
    // Holds addresses, not copies, so that a caller can leave one set out by comparing pointers.
    // That works because each accessor returns a reference to the same object on every call.
    static const std::vector<const CourseSet*> sets = {
        &vekSet_4(),  &vekSet_5(),  &vekSet_6(),  &vekSet_7(),  &vekSet_8(),  &vekSet_9(),  &vekSet_10(), &vekSet_11(),
        &vekSet_12(), &vekSet_13(), &vekSet_14(), &vekSet_15(), &vekSet_16(), &vekSet_17(), &vekSet_125()};
    return sets;
}

// Whether x lists y as incompatible.
bool lists(const Course& x, const Course& y) {
    // Looks in one direction only: x may list y while y does not list x. Callers that need a
    // mutual pair ask twice.
    return std::any_of(incs(x).begin(), incs(x).end(), [&](const Course& e) { return eqCourse(e, y); });
}

// The keys of all records.
std::set<std::string> allKeys() {
    std::set<std::string> keys;
    for (int n : numbers()) keys.insert(vekCourse(n)->nameof);
    return keys;
}

// The records: kinds, credit, keys, display names, levels, offering forms, constant fields.
TEST(EditionData, RecordsKeysAndOfferings) {
    // ---- records, kinds, credit ------------------------------------------------------------
    fig("records", static_cast<long long>(vekCourses().size()), 119);
    // Compares addresses, so an equal copy of a record in the list would fail, as would a record
    // in another position.
    for (std::size_t i = 0; i < vekCourses().size(); ++i)
        fig("record order at " + std::to_string(i), vekCourses()[i].get() == vekCourse(numbers()[i]).get(), 1);
    // Keyed by kind and credit together. Reading a pair that never occurred through operator[]
    // yields 0, so a missing group fails as a wrong count instead of throwing.
    std::map<std::pair<int, long long>, long long> creditTable;
    std::map<int, long long> creditSum;
    for (int n : numbers()) {
        ++creditTable[{kindOf(n), credit(vekCourse(n))}];
        creditSum[kindOf(n)] += credit(vekCourse(n));
    }
    fig("institution credit 2", creditTable[{Institution, 2}], 100);
    fig("institution credit 4", creditTable[{Institution, 4}], 3);
    fig("pre-university credit 0", creditTable[{PreUniversity, 0}], 4);
    fig("placeholder credit 2", creditTable[{Placeholder, 2}], 6);
    fig("placeholder credit 4", creditTable[{Placeholder, 4}], 3);
    fig("placeholder credit 6", creditTable[{Placeholder, 6}], 2);
    fig("placeholder credit 8", creditTable[{Placeholder, 8}], 1);
    // Follows from the rows above: 100 courses of credit 2 and 3 of credit 4 make 200 + 12 = 212.
    // The placeholders give 6*2 + 3*4 + 2*6 + 1*8 = 44, and the pre-university entries add
    // nothing, so the whole is 256.
    fig("credit of institution courses", creditSum[Institution], 212);
    fig("credit of placeholders", creditSum[Placeholder], 44);
    fig("credit of all records", creditSum[Institution] + creditSum[PreUniversity] + creditSum[Placeholder], 256);
    for (int n : {55, 59, 72}) fig("credit 4 record " + std::to_string(n), credit(vekCourse(n)), 4);
    fig("credit-4 institution levels 1,3,4",
        count([](int n, const Course& c) { return kindOf(n) == Institution && credit(c) == 4 && level(c) != 2; }), 3);
    // The row before rules out level 2 for the three credit-4 courses. Three distinct levels among
    // them then means one each at levels 1, 3 and 4.
    std::set<int> creditFourLevels;
    for (int n : {55, 59, 72}) creditFourLevels.insert(level(vekCourse(n)));
    fig("credit-4 distinct levels", static_cast<long long>(creditFourLevels.size()), 3);

    // ---- keys and display names -------------------------------------------------------------
    std::set<std::string> keys, disps;
    for (int n : numbers()) {
        keys.insert(vekCourse(n)->nameof);
        disps.insert(vekCourse(n)->dispname);
    }
    fig("distinct keys", static_cast<long long>(keys.size()), 119);
    // The 12 placeholders share four display names, one for each credit, so there are 8 fewer
    // display names than keys: 119 - 8 = 111. The 12 records whose display name differs from the
    // key are counted next.
    fig("distinct display names", static_cast<long long>(disps.size()), 111);
    fig("display name differs from key",
        count([](int, const Course& c) { return c->dispname != c->nameof; }), 12);
    // The length is tested before the iterators are advanced, so begin() + 4 never runs past the
    // end of a short key. These 99 codes of four letters and four digits, with the 4 codes that
    // have a part letter after them, cover all 103 institution courses.
    fig("plain codes", count([](int n, const Course& c) {
            const std::string& k = c->nameof;
            return kindOf(n) == Institution && k.size() == 8 &&
                   std::all_of(k.begin(), k.begin() + 4, [](char ch) { return ch >= 'A' && ch <= 'Z'; }) &&
                   std::all_of(k.begin() + 4, k.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        }), 99);
    fig("part-letter codes", count([](int n, const Course& c) {
            const std::string& k = c->nameof;
            return kindOf(n) == Institution && k.size() == 9 && (k[8] == 'A' || k[8] == 'B') &&
                   std::all_of(k.begin(), k.begin() + 4, [](char ch) { return ch >= 'A' && ch <= 'Z'; }) &&
                   std::all_of(k.begin() + 4, k.begin() + 8, [](char ch) { return ch >= '0' && ch <= '9'; });
        }), 4);
    // The two halves of a course agree in the first eight characters and differ in the ninth, A
    // for the first part and B for the second.
    for (auto [a, b] : {std::pair{68, 69}, std::pair{70, 71}}) {
        const std::string &ka = vekCourse(a)->nameof, &kb = vekCourse(b)->nameof;
        fig("two-part keys " + ka + "/" + kb, ka.substr(0, 8) == kb.substr(0, 8) && ka[8] == 'A' && kb[8] == 'B', 1);
    }
    // Lengths of the stretches of neighbouring records with the same prefix, in number order. prev
    // starts empty, so the first record opens a run before runs.back() is ever used.
    std::vector<long long> runs;
    std::string prev;
    for (int n = 18; n <= 120; ++n) {
        std::string p = prefixOf(vekCourse(n)->nameof);
        if (p == prev) ++runs.back();
        else runs.push_back(1);
        prev = p;
    }
    // The 21 lengths add up to 103, one for each institution course. As there are also exactly 21
    // distinct prefixes, no prefix comes back after its run has ended: records with the same
    // prefix are numbered together.
    const std::vector<long long> expectedRuns = {3, 10, 4, 10, 12, 17, 8, 16, 2, 3, 2, 1, 4, 3, 1, 2, 1, 1, 1, 1, 1};
    fig("prefix runs", runs == expectedRuns, 1);
    std::set<std::string> prefixes;
    for (int n = 18; n <= 120; ++n) prefixes.insert(prefixOf(vekCourse(n)->nameof));
    fig("distinct prefixes", static_cast<long long>(prefixes.size()), 21);
    fig("pre-university keys", vekCourse(121)->nameof == "MathsB" && vekCourse(122)->nameof == "MathsC" &&
                                   vekCourse(123)->nameof == "Chemistry" && vekCourse(124)->nameof == "Physics", 1);

    // ---- levels and offering forms ---------------------------------------------------------------
    std::map<std::pair<int, std::string>, long long> lvOff;
    for (int n = 18; n <= 120; ++n) ++lvOff[{level(vekCourse(n)), offering(vekCourse(n))}];
    const std::vector<std::string> forms = {"s1", "s2", "s1s2", "always"};
    // Rows are levels 1 to 4 and columns follow forms. The row sums are 31, 22, 30 and 20,
    // together 103, so no institution course is left over for "never" or "odd".
    const long long lvTable[4][4] = {{4, 6, 14, 7}, {6, 9, 2, 5}, {15, 11, 1, 3}, {10, 8, 1, 1}};
    for (int lv = 1; lv <= 4; ++lv)
        for (int f = 0; f < 4; ++f)
            fig("level " + std::to_string(lv) + " offered " + forms[f], lvOff[{lv, forms[f]}], lvTable[lv - 1][f]);
    std::map<std::pair<int, std::string>, long long> kindOff;
    for (int n : numbers()) ++kindOff[{kindOf(n), offering(vekCourse(n))}];
    fig("pre-university never offered", kindOff[{PreUniversity, "never"}], 4);
    fig("placeholders always offered", kindOff[{Placeholder, "always"}], 12);
    fig("credit-4 s1 only", count([](int n, const Course& c) { return n <= 120 && credit(c) == 4 && offering(c) == "s1"; }), 2);
    fig("credit-4 s2 only", count([](int n, const Course& c) { return n <= 120 && credit(c) == 4 && offering(c) == "s2"; }), 1);
    fig("two-part offerings", offering(vekCourse(68)) == "s1" && offering(vekCourse(69)) == "s2" &&
                                  offering(vekCourse(70)) == "s2" && offering(vekCourse(71)) == "s1", 1);

    // ---- fields constant across the catalogue ----------------------------------------------------
    fig("plain course records", count([](int, const Course& c) { return isCourseC(c); }), 119);
    fig("records without first or last offering", count([](int, const Course& c) { return !csy(c) && !cfy(c); }), 119);
    fig("records with empty nevers", count([](int, const Course& c) { return nevers(c).empty(); }), 119);
    fig("pre-university records without requisites", count([](int n, const Course& c) {
            return kindOf(n) == PreUniversity && c->dispname == c->nameof && incs(c).empty() && pcs(c).empty() &&
                   nexts(c).empty();
        }), 4);
    // Placeholders: display name "Free Elective(#K)", key that followed by "(i)"; groups in credit
    // order 2, 4, 6, 8, each from its highest occurrence down to 1.
    {
        std::vector<std::pair<long long, int>> seen, stated;
        // Builds the expected order as (credit, occurrence): (2,6) down to (2,1), then (4,3) to
        // (4,1), (6,2), (6,1) and (8,1). The order of the records counts, not just their presence.
        for (auto [k, size] : {std::pair{2, 6}, std::pair{4, 3}, std::pair{6, 2}, std::pair{8, 1}})
            for (int i = size; i >= 1; --i) stated.push_back({k, i});
        long long wellNamed = 0;
        for (int n = 126; n <= 137; ++n) {
            const Course& c = vekCourse(n);
            const std::string disp = "Free Elective(#" + std::to_string(credit(c)) + ")";
            const std::string& k = c->nameof;
            // The key is the display name followed by "(i)". "Free Elective(#2)" has 17
            // characters, so in "Free Elective(#2)(6)" index 17 is the bracket and index 18 the
            // digit. The length test comes first so that a short key gives 0 instead of an access
            // past the end. One digit is enough because no group has more than six.
            int occ = k.size() > disp.size() + 2 ? k[disp.size() + 1] - '0' : 0;
            wellNamed += c->dispname == disp && k == disp + "(" + std::to_string(occ) + ")";
            seen.push_back({credit(c), occ});
        }
        fig("placeholder names", wellNamed, 12);
        fig("placeholder order", seen == stated, 1);
    }
}

// The named sets: sizes, overlaps, prefix and level memberships, listed records.
TEST(EditionData, NamedSets) {
    // ---- sets ------------------------------------------------------------------------------
    struct SetSize {
        const char* name;
        const CourseSet& set;
        long long size;
    };
    // The sizes fit together: the parts have 13 + 4 + 25 + 32 + 12 = 86 members, the size of
    // AllCourses, and electives is as large as partD and the placeholders together, 32 + 12 = 44.
    // A course moved between parts changes two rows here, and perhaps electives as well.
    const std::vector<SetSize> sizes = {
        {"partA", vekSet_5(), 13},        {"A y1 Calculus & Algebra", vekSet_6(), 2}, {"partB", vekSet_9(), 4},
        {"B essence", vekSet_10(), 2},    {"partC", vekSet_11(), 25},                {"partD", vekSet_13(), 32},
        {"Free Elective", vekSet_125(), 12}, {"nonBCompSc", vekSet_14(), 12},        {"electives", vekSet_12(), 44},
        {"AllCourses", vekSet_4(), 86},   {"level 1", vekSet_7(), 43},               {"level 3+", vekSet_8(), 53},
        {"first prefix", vekSet_15(), 10}, {"second prefix", vekSet_16(), 4},        {"third prefix", vekSet_17(), 8},
    };
    for (const auto& s : sizes) fig(std::string("members of ") + s.name, static_cast<long long>(members(s.set).size()), s.size);
    const std::vector<const CourseSet*> parts = {&vekSet_5(), &vekSet_9(), &vekSet_11(), &vekSet_13(), &vekSet_125()};
    // Adds up the shared members over the ten pairs of parts. Counts cannot be negative, so a sum
    // of 0 means that each pair is disjoint.
    long long overlaps = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) overlaps += both(*parts[i], *parts[j]);
    fig("overlaps between parts", overlaps, 0);
    fig("partA in level 1", both(vekSet_5(), vekSet_7()), 5);
    fig("partA in level 3+", both(vekSet_5(), vekSet_8()), 3);
    fig("partB in a level set", both(vekSet_9(), vekSet_7()) + both(vekSet_9(), vekSet_8()), 0);
    fig("placeholders in level 3+", both(vekSet_125(), vekSet_8()), 3);
    fig("level 1 institution", count([](int n, const Course& c) { return n <= 120 && vekSet_7()(c); }), 31);
    fig("records in no named set", count([&](int, const Course& c) {
            return std::none_of(allSets().begin(), allSets().end(), [&](const CourseSet* s) { return (*s)(c); });
        }), 8);
    fig("level-2 institution courses in no named set", count([&](int n, const Course& c) {
            return n <= 120 && level(c) == 2 &&
                   std::none_of(allSets().begin(), allSets().end(), [&](const CourseSet* s) { return (*s)(c); });
        }), 4);
    // The institution courses inside AllCourses number 86 less the 12 placeholders, which is 74,
    // and 103 - 74 = 29 are outside.
    fig("institution courses outside AllCourses", count([](int n, const Course& c) { return n <= 120 && !vekSet_4()(c); }), 29);
    // Prefix-set members by level and by degree part.
    const std::vector<std::pair<const CourseSet*, std::vector<long long>>> prefixLevels = {
        {&vekSet_15(), {0, 1, 6, 3}}, {&vekSet_16(), {0, 0, 2, 2}}, {&vekSet_17(), {1, 1, 4, 2}}};
    for (std::size_t p = 0; p < prefixLevels.size(); ++p)
        for (int lv = 1; lv <= 4; ++lv)
            fig("prefix set " + std::to_string(p + 15) + " level " + std::to_string(lv),
                count([&](int, const Course& c) { return (*prefixLevels[p].first)(c) && level(c) == lv; }),
                prefixLevels[p].second[static_cast<std::size_t>(lv - 1)]);
    // Two counts packed into one number: 3 members of the first prefix set and 1 of the third are
    // in partA, giving 3*100 + 1 = 301. The next figure packs three in the same way, 6, 3 and 5 as
    // 635. This stays readable only while the lower counts fit in their digits.
    fig("prefix sets in partA", both(vekSet_15(), vekSet_5()) * 100 + both(vekSet_17(), vekSet_5()), 301);
    fig("prefix sets in partC", both(vekSet_15(), vekSet_11()) * 100 + both(vekSet_16(), vekSet_11()) * 10 +
                                    both(vekSet_17(), vekSet_11()), 635);
    fig("third prefix in B essence", both(vekSet_17(), vekSet_10()), 1);
    // The lambda takes the place of a set and holds for records outside AllCourses. One member per
    // prefix set fits the part figures: of the first set's 10 members, 3 are in partA and 6 in
    // partC, which leaves 1.
    for (const CourseSet* s : {&vekSet_15(), &vekSet_16(), &vekSet_17()})
        fig("prefix set members outside AllCourses", both(*s, [](const Course& c) { return !vekSet_4()(c); }), 1);
    for (const CourseSet* s : {&vekSet_15(), &vekSet_16(), &vekSet_17()})
        fig("prefix set members of credit 2", both(*s, [](const Course& c) { return credit(c) == 2; }),
            static_cast<long long>(members(*s).size()));

    // ---- listed sets: members, list order, the partA and partB records ----------------------------
    const std::vector<std::pair<const char*, std::pair<const CourseSet*, std::vector<int>>>> listedSets = {
        {"partA", {&vekSet_5(), {35, 84, 85, 88, 74, 21, 102, 36, 37, 38, 25, 29, 54}}},
        {"A y1 Calculus & Algebra", {&vekSet_6(), {84, 85}}},
        {"partB", {&vekSet_9(), {50, 75, 18, 104}}},
        {"B essence", {&vekSet_10(), {50, 75}}},
        {"partC", {&vekSet_11(), {22, 23, 24, 26, 28, 30, 31, 32, 34, 19, 20, 39, 40, 41, 44, 51, 52, 76, 77, 79, 80, 81, 95, 96, 97}}},
        {"partD", {&vekSet_13(), {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 45, 46, 49, 55, 116,
                                  60,  63,  117, 83,  86,  89,  92,  93,  94,  118, 119, 98, 103, 100, 101, 120}}},
        {"Free Elective", {&vekSet_125(), {126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137}}},
    };
    for (const auto& [name, l] : listedSets) fig(std::string("member records of ") + name, members(*l.first) == sorted(l.second), 1);
    // Positions 4 and 5 of listedSets are partC and partD, whose written order is that of the
    // keys. Inserting a set earlier in the list shifts these positions.
    for (std::size_t i : {4u, 5u}) {
        const std::vector<int>& ns = listedSets[i].second.second;
        bool rising = true;
        for (std::size_t j = 1; j < ns.size(); ++j) rising = rising && vekCourse(ns[j - 1])->nameof < vekCourse(ns[j])->nameof;
        fig(std::string(listedSets[i].first) + " list in key order", rising, 1);
    }
    // Per record: credit, first digit of the key, subject-prefix set (0 none, 1..3 the sets 15..17).
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> coreTable = {
        {{35, 88}, {1, 0}}, {{74}, {1, 3}}, {{21}, {2, 1}}, {{102, 36, 37, 38}, {2, 0}}, {{25}, {3, 1}},
        {{29}, {4, 1}},     {{54}, {3, 0}}, {{84, 85}, {1, 0}}, {{18, 104}, {2, 0}}, {{50}, {2, 0}}, {{75}, {2, 3}},
    };
    for (const auto& [ns, expect] : coreTable)
        for (int n : ns) {
            const Course& c = vekCourse(n);
            // Yields the first set that matches, coded 1 to 3 for vekSet_15 to vekSet_17. A record
            // in two prefix sets would show only the lower code.
            int prefix = vekSet_15()(c) ? 1 : vekSet_16()(c) ? 2 : vekSet_17()(c) ? 3 : 0;
            fig("record " + std::to_string(n) + " credit, digit, prefix set",
                credit(c) * 100 + level(c) * 10 + prefix, 200 + expect.first * 10 + expect.second);
        }
    // The count for level 1 is multiplied by 100: partC has 0 and 24, so 24, and partD has 17 and
    // 7, so 1707. The member tables of the next test give the same split, with 18 + 6 = 24 for
    // partC.
    fig("partC in level 1 / level 3+", both(vekSet_11(), vekSet_7()) * 100 + both(vekSet_11(), vekSet_8()), 24);
    fig("partD in level 1 / level 3+", both(vekSet_13(), vekSet_7()) * 100 + both(vekSet_13(), vekSet_8()), 1707);
    fig("partD in the prefix sets",
        both(vekSet_13(), vekSet_15()) + both(vekSet_13(), vekSet_16()) + both(vekSet_13(), vekSet_17()), 0);
    fig("partD incompatibilities: 83 with MathsC, 86 with a course outside every part",
        incs(vekCourse(83)).size() == 1 && eqCourse(incs(vekCourse(83))[0], vekCourse(122)) &&
            incs(vekCourse(86)).size() == 1 && partOf(incs(vekCourse(86))[0]) == 'O',
        1);
}

// The member tables of "partC" and "partD".
TEST(EditionData, DegreePartTables) {
    // ---- partC and partD member tables ----------------------------------------------------------
    struct PartTable {
        const char* name;
        const CourseSet& set;
        std::map<int, long long> levels;
        std::map<std::string, long long> offers;
        std::map<std::size_t, long long> shapes;
        // A record counts once for each group it names, however many of that group's courses its
        // clauses mention. One record can count under several letters, so unlike the other tables
        // these rows need not add up to the size of the set.
        std::map<char, long long> naming;  // records whose clauses name a member of each group
        long long withCoItems, withRule, withIncs, distinctPrefixes, creditTotal;
    };
    // In each table the levels, the offers and the clause shapes add up to the number of members.
    // For partC these are 1+18+6, 12+8+1+4 and 1+20+2+2, each 25. For partD, 32 members with 66
    // credit means 31 courses of credit 2 and one of credit 4.
    const std::vector<PartTable> tables = {
        {"partC", vekSet_11(), {{2, 1}, {3, 18}, {4, 6}}, {{"s1", 12}, {"s2", 8}, {"s1s2", 1}, {"always", 4}},
         {{0, 1}, {1, 20}, {2, 2}, {4, 2}}, {{'A', 15}, {'B', 6}, {'C', 5}, {'D', 3}, {'O', 2}, {'P', 0}}, 1, 0, 0, 7, 50},
        {"partD", vekSet_13(), {{1, 17}, {2, 8}, {3, 7}}, {{"s1", 11}, {"s2", 7}, {"s1s2", 11}, {"always", 3}},
         {{0, 13}, {1, 9}, {2, 8}, {4, 2}}, {{'A', 10}, {'B', 2}, {'C', 1}, {'D', 9}, {'O', 5}, {'P', 6}}, 2, 1, 2, 16, 66},
    };
    for (const PartTable& t : tables) {
        std::map<int, long long> lv;
        std::map<std::string, long long> of;
        std::map<std::size_t, long long> sh;
        std::map<char, long long> nm;
        long long co = 0, rule = 0, inc = 0, cr = 0;
        std::set<std::string> pf;
        for (int n : members(t.set)) {
            const Course& c = vekCourse(n);
            ++lv[level(c)];
            ++of[offering(c)];
            ++sh[pcs(c).size()];
            cr += credit(c);
            pf.insert(prefixOf(c->nameof));
            // Collecting the letters in a set first is what makes the naming tally count records
            // and not items: a clause list that names three partA courses adds 1 to 'A'.
            std::set<char> groups;
            for (const Course& d : namedIn(c)) groups.insert(partOf(d));
            for (char g : groups) ++nm[g];
            bool hasCo = false, hasRule = false;
            for (const PC& pc : pcs(c)) {
                hasCo = hasCo || !pc.comp.empty();
                for (const PCitem& i : pc.pre) hasRule = hasRule || !i.isNamed();
            }
            co += hasCo;
            rule += hasRule;
            inc += !incs(c).empty();
            fig(std::string(t.name) + " member next/never empty", nexts(c).empty() && nevers(c).empty(), 1);
        }
        // Only the stated keys are looked up, so an unexpected level is not reported by name. It
        // still shows, because the stated rows account for all members and one of them then falls
        // short.
        for (auto [k, v] : t.levels) fig(std::string(t.name) + " level " + std::to_string(k), lv[k], v);
        for (auto [k, v] : t.offers) fig(std::string(t.name) + " offered " + k, of[k], v);
        for (auto [k, v] : t.shapes) fig(std::string(t.name) + " clauses " + std::to_string(k), sh[k], v);
        for (auto [k, v] : t.naming) fig(std::string(t.name) + " naming " + std::string(1, k), nm[k], v);
        fig(std::string(t.name) + " records with co-items", co, t.withCoItems);
        fig(std::string(t.name) + " records with a rule item", rule, t.withRule);
        fig(std::string(t.name) + " records with incompatibilities", inc, t.withIncs);
        fig(std::string(t.name) + " prefixes", static_cast<long long>(pf.size()), t.distinctPrefixes);
        fig(std::string(t.name) + " credit", cr, t.creditTotal);
        std::vector<std::string> ks;
        for (int n : members(t.set)) ks.push_back(vekCourse(n)->nameof);
        fig(std::string(t.name) + " keys distinct", static_cast<long long>(std::set<std::string>(ks.begin(), ks.end()).size()),
            static_cast<long long>(ks.size()));
    }
}

// Prerequisite clauses: shapes, items, co-items, rules, pre-university entries.
TEST(EditionData, Requisites) {
    // ---- clauses ---------------------------------------------------------------------------
    std::map<std::size_t, long long> shapes, preItems, coItems;
    long long clauses = 0, ruled = 0, pure = 0, shared = 0, badTwo = 0, coRecords = 0, coClauses = 0, coOnly = 0;
    for (int n : numbers()) {
        const Course& c = vekCourse(n);
        ++shapes[pcs(c).size()];
        bool hasCo = false;
        for (const PC& pc : pcs(c)) {
            ++clauses;
            ++preItems[pc.pre.size()];
            ++coItems[pc.comp.size()];
            for (const auto* l : {&pc.pre, &pc.comp})
                for (const PCitem& i : *l) ruled += !i.isNamed();
            if (!pc.comp.empty()) {
                hasCo = true;
                ++coClauses;
                coOnly += pc.pre.empty();
            }
        }
        coRecords += hasCo;
        // Two clauses are expected to express one choice: each has exactly one item that the other
        // lacks. {x, s} and {y, s} choose between x and y with s shared, while {x} and {y} have
        // nothing else and count as pure. The 11 pure and 10 shared lists are the 21 records with
        // two clauses.
        if (pcs(c).size() == 2) {
            auto a = clauseItems(pcs(c)[0]), b = clauseItems(pcs(c)[1]);
            auto onlyA = minus(a, b), onlyB = minus(b, a);
            if (onlyA.size() != 1 || onlyB.size() != 1) ++badTwo;
            (a.size() == 1 ? pure : shared) += 1;
        }
    }
    fig("records without clauses", shapes[0], 26);
    fig("records with one clause", shapes[1], 65);
    fig("records with two clauses", shapes[2], 21);
    fig("records with four clauses", shapes[4], 7);
    fig("clauses", clauses, 135);
    // The 7 clauses without before-items are the 3 that hold only co-items and the 4 empty clauses
    // of the first placeholder in each credit group.
    for (auto [k, v] : std::map<std::size_t, long long>{{0, 7}, {1, 75}, {2, 48}, {3, 5}})
        fig("clauses with " + std::to_string(k) + " before-items", preItems[k], v);
    for (auto [k, v] : std::map<std::size_t, long long>{{0, 118}, {1, 15}, {2, 2}})
        fig("clauses with " + std::to_string(k) + " co-items", coItems[k], v);
    fig("rule items", ruled, 5);
    fig("two-clause lists differing in more than one item", badTwo, 0);
    fig("two-clause lists with nothing else", pure, 11);
    fig("two-clause lists sharing items", shared, 10);
    fig("records with co-items", coRecords, 7);
    fig("clauses with co-items", coClauses, 17);
    fig("clauses of co-items only", coOnly, 3);
    fig("institution courses without clauses", count([](int n, const Course& c) { return n <= 120 && pcs(c).empty(); }), 22);
    fig("two-clause lists choosing within the first pair", count([](int, const Course& c) {
            if (pcs(c).size() != 2) return false;
            auto a = clauseItems(pcs(c)[0]), b = clauseItems(pcs(c)[1]);
            auto x = minus(a, b), y = minus(b, a);
            if (x.size() != 1 || y.size() != 1) return false;
            // Cuts off the "pre:" or "co:" label to get the bare key. x and y hold exactly one
            // item each at this point, so begin() is valid; the size test just before ensures
            // that.
            std::string i = x.begin()->substr(x.begin()->find(':') + 1), j = y.begin()->substr(y.begin()->find(':') + 1);
            std::set<std::string> pair = {vekCourse(84)->nameof, vekCourse(85)->nameof};
            return pair.count(i) && pair.count(j);
        }), 5);
    // The four counts add up to 13, but only 12 records name a pre-university entry at all, so
    // exactly one record names two of them.
    const std::vector<std::pair<std::string, long long>> preUni = {{"MathsB", 4}, {"MathsC", 6}, {"Physics", 2}, {"Chemistry", 1}};
    for (const auto& [name, k] : preUni)
        fig("records naming " + name, count([&](int, const Course& c) {
                auto ds = namedIn(c);
                return std::any_of(ds.begin(), ds.end(), [&](const Course& d) { return d->nameof == name; });
            }), k);
    fig("records naming a pre-university entry", count([](int, const Course& c) {
            auto ds = namedIn(c);
            return std::any_of(ds.begin(), ds.end(), [](const Course& d) { return partOf(d) == 'P'; });
        }), 12);
    // Placeholder chains: occurrence 1 holds one empty clause, occurrence i needs occurrence i-1.
    for (int n = 126; n <= 137; ++n) {
        const Course& c = vekCourse(n);
        bool ok = pcs(c).size() == 1 && pcs(c)[0].comp.empty() && incs(c).empty() && nexts(c).empty();
        const std::string& k = c->nameof;
        // The key ends in the digit and a closing bracket, so the digit is the last but one
        // character. Replacing it by the digit below gives the required predecessor: "Free
        // Elective(#2)(3)" must name "Free Elective(#2)(2)".
        int occ = k[k.size() - 2] - '0';
        if (ok && occ == 1) ok = pcs(c)[0].pre.empty();
        else if (ok) ok = pcs(c)[0].pre.size() == 1 && pcs(c)[0].pre[0].isNamed() &&
                          pcs(c)[0].pre[0].named()->nameof == k.substr(0, k.size() - 2) + std::to_string(occ - 1) + ")";
        fig("placeholder chain " + k, ok, 1);
    }

    // ---- two-part courses, the group of six, rule items ------------------------------------------
    for (auto [first, second] : {std::pair{68, 69}, std::pair{70, 71}}) {
        const Course& b = vekCourse(second);
        fig("second part " + b->nameof + " needs only its first part",
            pcs(b).size() == 1 && pcs(b)[0].comp.empty() && pcs(b)[0].pre.size() == 1 && pcs(b)[0].pre[0].isNamed() &&
                eqCourse(pcs(b)[0].pre[0].named(), vekCourse(first)) && incs(b).empty() && nexts(b).empty(),
            1);
    }
    // For records 68 to 73 the level 3+ set is skipped by its address and the remaining sets must
    // all refuse the record. A figure of 6 means that the whole group passes.
    fig("group of six only in level 3+", count([&](int n, const Course& c) {
            if (n < 68 || n > 73 || !vekSet_8()(c)) return false;
            return std::none_of(allSets().begin(), allSets().end(), [&](const CourseSet* s) { return s != &vekSet_8() && (*s)(c); });
        }), 6);
    // A record's rule: its only item of its only clause, a before-item. Told apart by a list of one
    // prefix-set course (2 credit) and a list of 48 credit without one.
    auto ruleOf = [](const Course& c) -> const CreditRule* {
        if (pcs(c).size() != 1 || !pcs(c)[0].comp.empty() || pcs(c)[0].pre.size() != 1 || pcs(c)[0].pre[0].isNamed())
            return nullptr;
        return &pcs(c)[0].pre[0].rule();
    };
    // Two probe lists on which the rules answer in opposite ways. Record 21 is in a prefix set but
    // brings only 2 credit; 24 copies of record 35 bring 24*2 = 48 credit, and record 35 is in
    // none of the prefix sets. Neither rule can pass for the other.
    const Courses onePrefixCourse = recs({21}), fortyEight = copies(35, 24);
    fig("records with the prefix rule", count([&](int n, const Course& c) {
            const CreditRule* r = ruleOf(c);
            return n == 112 && r && (*r)(onePrefixCourse) && !(*r)(fortyEight);
        }), 1);
    fig("records with the 48-credit rule", count([&](int n, const Course& c) {
            const CreditRule* r = ruleOf(c);
            return (n == 68 || n == 70 || n == 72 || n == 73) && r && !(*r)(onePrefixCourse) && (*r)(fortyEight);
        }), 4);


    // ---- shapes of the clause lists --------------------------------------------------------------
    // Four clauses: two independent choices multiplied out, or two distinct clauses given twice.
    // Shape code: 10 per item common to all four clauses, 1 per choice made among the co-items.
    std::map<int, long long> fourShapes;
    // Classifies each record with four clauses into one code. For {p, x, c}, {p, x, d}, {p, y, c},
    // {p, y, d} with c and d as co-items, p is common and x/y and c/d are the two choices, so the
    // code is 1*10 + 1 = 11. Code -1 means two clauses given twice and -100 any other shape.
    for (int n : numbers()) {
        const Course& c = vekCourse(n);
        if (pcs(c).size() != 4) continue;
        std::vector<std::multiset<std::string>> cl;
        for (const PC& pc : pcs(c)) cl.push_back(clauseItems(pc));
        std::set<std::multiset<std::string>> distinct(cl.begin(), cl.end());
        // Clauses 0 and 2 must match, and 1 and 3, so the repetition has to come in the order A,
        // B, A, B. Two distinct clauses in another order fall through and end as -100.
        if (distinct.size() == 2 && cl[0] == cl[2] && cl[1] == cl[3]) {
            ++fourShapes[-1];
            continue;
        }
        // Starts from the first clause and keeps only what each further clause also holds, which
        // leaves the items fixed in all four.
        std::multiset<std::string> common = cl[0];
        for (const auto& x : cl) {
            std::multiset<std::string> keep;
            for (const auto& i : common)
                if (x.count(i)) keep.insert(i);
            common = keep;
        }
        std::set<std::string> varying;
        // A true product of two choices with two options each has four different clauses, two
        // varying items in each and four varying items overall. A failure of any of these leaves
        // the flag false for good.
        bool product = distinct.size() == 4;
        for (const auto& x : cl) {
            auto v = minus(x, common);
            product = product && v.size() == 2;
            varying.insert(v.begin(), v.end());
        }
        product = product && varying.size() == 4;
        // Each varying item's partner is the one it never shares a clause with; the two are a
        // mutually incompatible pair of level-1 courses.
        int coChoices = 0;
        for (const std::string& a : varying) {
            coChoices += a.rfind("co:", 0) == 0;
            for (const std::string& b : varying) {
                // Items are compared as text and only pairs with a < b are looked at, so each pair
                // is judged once and an item is never paired with itself.
                if (a >= b) continue;
                bool together = std::any_of(cl.begin(), cl.end(), [&](const auto& x) { return x.count(a) && x.count(b); });
                if (together) continue;
                const Course& ca = lkustc(a.substr(a.find(':') + 1), vekSymtab());
                const Course& cb = lkustc(b.substr(b.find(':') + 1), vekSymtab());
                // Options that exclude each other must be level-1 courses that list each other as
                // incompatible. The first three characters, "pre" or "co:", must agree too, so
                // both options lie on the same side of the clause.
                product = product && level(ca) == 1 && level(cb) == 1 && lists(ca, cb) && lists(cb, ca) &&
                          a.substr(0, 3) == b.substr(0, 3);
            }
        }
        // A choice among co-items contributes both its options to coChoices, hence the division by
        // 2. The expected codes below cover 4 + 1 + 1 + 1 = 7 records, as many as have four
        // clauses.
        ++fourShapes[product ? static_cast<int>(common.size()) * 10 + coChoices / 2 : -100];
    }
    fig("four clauses: two before-item choices", fourShapes[0], 4);
    fig("four clauses: a before-item choice and a co-item choice", fourShapes[1], 1);
    fig("four clauses: a fixed item, a before-item choice and a co-item choice", fourShapes[11], 1);
    fig("four clauses: two clauses given twice", fourShapes[-1], 1);
    fig("four clauses: any other shape", fourShapes[-100], 0);
    fig("four clauses given twice: vekCourse_51", pcs(vekCourse(51)).size() == 4 &&
                                                       clauseItems(pcs(vekCourse(51))[0]) == clauseItems(pcs(vekCourse(51))[2]),
        1);
    // Records with one such clause count ten each and records with two count one each, so 11 means
    // one of either kind. Together they hold 1 + 2 = 3 clauses, the figure given above for clauses
    // of co-items only.
    fig("records whose clauses hold co-items only, one clause / two", count([](int, const Course& c) {
            return pcs(c).size() == 1 && pcs(c)[0].pre.empty() && !pcs(c)[0].comp.empty();
        }) * 10 + count([](int, const Course& c) {
            return pcs(c).size() == 2 && pcs(c)[0].pre.empty() && pcs(c)[1].pre.empty() && !pcs(c)[0].comp.empty() &&
                   !pcs(c)[1].comp.empty();
        }), 11);
    // Bridging courses: the courses that list a pre-university entry as incompatible.
    fig("bridging courses", count([&](int, const Course& c) {
            return std::any_of(incs(c).begin(), incs(c).end(), [](const Course& e) { return partOf(e) == 'P'; });
        }), 3);
    fig("the bridging course for MathsC is vekCourse_83", lists(vekCourse(83), vekCourse(122)), 1);
    // The differing items are looked up by key, and the test is tried both ways round because
    // either clause may hold the pre-university entry. The incompatibility is asked only of the
    // bridging course, since it is that course which lists the entry.
    fig("records choosing between an entry and its bridging course", count([&](int, const Course& c) {
            if (pcs(c).size() != 2) return false;
            auto x = minus(clauseItems(pcs(c)[0]), clauseItems(pcs(c)[1]));
            auto y = minus(clauseItems(pcs(c)[1]), clauseItems(pcs(c)[0]));
            if (x.size() != 1 || y.size() != 1) return false;
            const Course& a = lkustc(x.begin()->substr(x.begin()->find(':') + 1), vekSymtab());
            const Course& b = lkustc(y.begin()->substr(y.begin()->find(':') + 1), vekSymtab());
            return (partOf(a) == 'P' && lists(b, a)) || (partOf(b) == 'P' && lists(a, b));
        }), 11);
}

// Incompatibilities, follow-ons and the prerequisite relation.
TEST(EditionData, IncompatibilitiesAndFollowOns) {
    // ---- incompatibilities, follow-ons, prerequisite relation ----------------------------------
    long long incRecords = 0, incEntries = 0, mutual = 0;
    // Each entry is followed to the other course to see whether it points back. A mutual pair is
    // met from both ends, so 12 such entries are 6 pairs; the remaining 6 of the 18 entries are
    // one-sided.
    for (int n : numbers()) {
        const Course& c = vekCourse(n);
        incRecords += !incs(c).empty();
        for (const Course& d : incs(c)) {
            ++incEntries;
            const Courses& back = incs(d);
            mutual += std::any_of(back.begin(), back.end(), [&](const Course& e) { return eqCourse(e, c); });
        }
    }
    fig("records with incompatibilities", incRecords, 13);
    fig("incompatibility entries", incEntries, 18);
    fig("entries in mutual pairs", mutual, 12);
    fig("records with follow-ons", count([](int, const Course& c) { return !nexts(c).empty(); }), 2);
    fig("follow-ons", nexts(vekCourse(68)).size() == 1 && eqCourse(nexts(vekCourse(68))[0], vekCourse(69)) &&
                          nexts(vekCourse(70)).size() == 1 && eqCourse(nexts(vekCourse(70))[0], vekCourse(71)), 1);
    // A reference must be the catalogue's own object, not a copy with the same key. The number is
    // found by key first and the addresses are compared after that; 0 has to be ruled out before
    // vekCourse is called with it.
    fig("references that are not the catalogue's own records", count([](int, const Course& c) {
            auto ds = namedIn(c);
            for (const Courses* l : {&incs(c), &nexts(c), &nevers(c)}) ds.insert(ds.end(), l->begin(), l->end());
            return std::any_of(ds.begin(), ds.end(), [](const Course& d) {
                int n = numberOf(d);
                return n == 0 || vekCourse(n).get() != d.get();
            });
        }), 0);
    fig("records naming themselves", count([](int, const Course& c) {
            auto ds = namedIn(c);
            for (const Courses* l : {&incs(c), &nexts(c), &nevers(c)}) ds.insert(ds.end(), l->begin(), l->end());
            return std::any_of(ds.begin(), ds.end(), [&](const Course& d) { return eqCourse(d, c); });
        }), 0);
    std::map<int, int> memo;
    std::set<int> onPath;
    bool cycle = false;
    int longest = 0;
    // Tries each record as a start and shares memo between them, so each course is expanded once.
    // A longest chain of 6 steps runs through 7 courses.
    for (int n : numbers()) longest = std::max(longest, longestChainFrom(n, memo, onPath, cycle));
    fig("prerequisite cycle", cycle, 0);
    fig("longest prerequisite chain (steps)", longest, 6);

    // ---- incompatibilities by group ----------------------------------------------------------------
    fig("the triple lists each other", lists(vekCourse(68), vekCourse(70)) && lists(vekCourse(68), vekCourse(72)) &&
                                           lists(vekCourse(70), vekCourse(68)) && lists(vekCourse(70), vekCourse(72)) &&
                                           lists(vekCourse(72), vekCourse(68)) && lists(vekCourse(72), vekCourse(70)) &&
                                           credit(vekCourse(72)) == 4,
        1);
    {
        // Mutual pairs outside the triple, coded by kind: 1 the "A y1" pair, 10 another level-1
        // pair, 100 a credit-4 course with a credit-2 course.
        long long kinds = 0;
        for (int a : numbers())
            for (int b : numbers()) {
                // Looks at each pair once and leaves out pairs that lie within 68 to 72, which the
                // triple's check above covers. The triple accounts for 3 of the 6 mutual pairs, so
                // 3 are left here.
                if (a >= b || (a >= 68 && a <= 72 && b >= 68 && b <= 72)) continue;
                const Course &ca = vekCourse(a), &cb = vekCourse(b);
                if (!lists(ca, cb) || !lists(cb, ca)) continue;
                // The "A y1" pair must be tested first, because both its courses are level 1 with
                // credit 2 and would otherwise count as the second kind. A credit sum of 6 stands
                // for one course of 4 and one of 2. The expected 111 means exactly one pair of
                // each kind and none that adds 1000.
                if (vekSet_6()(ca) && vekSet_6()(cb)) kinds += 1;
                else if (level(ca) == 1 && level(cb) == 1 && credit(ca) == 2 && credit(cb) == 2) kinds += 10;
                else if (credit(ca) + credit(cb) == 6) kinds += 100;
                else kinds += 1000;
            }
        fig("mutual pairs by kind", kinds, 111);
    }
    fig("one-sided entries naming a pre-university entry", count([](int, const Course& c) {
            return std::count_if(incs(c).begin(), incs(c).end(), [](const Course& e) { return partOf(e) == 'P'; });
        }), 3);
}

// The symbol table: listing, entries, insertion order.
TEST(EditionData, SymbolTable) {
    // ---- symbol table ---------------------------------------------------------------------------
    std::vector<std::string> dump = lines(showsymtree(vekSymtab()));
    // A binary tree with n entries has n + 1 empty places, and the listing writes each of them as
    // "Null": 134 entries and 135 empty places make 269 lines.
    fig("listing lines", static_cast<long long>(dump.size()), 269);
    // Compares the text after the indentation with the whole word, so an entry that merely
    // contains "Null" in its name is not counted.
    fig("listing Null lines", std::count_if(dump.begin(), dump.end(), [](const std::string& l) {
            return l.find_first_not_of(' ') != std::string::npos && l.substr(l.find_first_not_of(' ')) == "Null";
        }), 135);
    const std::vector<std::string> head = {"Public Set: partD", "  Public Set: partC", "    Public Set: partB",
                                           "      Public Set: nonBCompSc", "        Hidden Set: level 3+",
                                           "          Public Set: electives", "            Course: " + vekCourse(120)->nameof};
    const std::vector<std::string> tail = {"            Hidden Set: level 1", "              Null", "              Null",
                                           "          Null", "        Public Set: partA", "          Null", "          Null",
                                           "      Null", "    Null", "  Null"};
    fig("listing head", std::equal(head.begin(), head.end(), dump.begin()), 1);
    // The size is tested first because stepping back 10 lines from the end is valid only if there
    // are that many; the 10 is the number of lines in tail.
    fig("listing tail", dump.size() >= tail.size() && std::equal(tail.begin(), tail.end(), dump.end() - 10), 1);
    std::size_t deepest = 0;
    for (const std::string& l : dump)
        if (l.find("Null") == std::string::npos) deepest = std::max(deepest, l.find_first_not_of(' ') / 2 + 1);
    fig("table levels", static_cast<long long>(deepest), 110);
    long long atBottom = 0;
    for (const std::string& l : dump)
        if (l.find("Null") == std::string::npos && l.find_first_not_of(' ') / 2 + 1 == 110)
            atBottom += l.find("Hidden Set: A y1 Calculus & Algebra") != std::string::npos ||
                        l.find("Hidden Set: AllCourses") != std::string::npos ? 1 : 100;
    fig("entries at the deepest level", atBottom, 2);
    // The left spine: every entry line directly below the one before it.
    long long spine = 1;
    // Walks down from the first line as long as each next line is an entry exactly one level
    // deeper, and stops at the first "Null" or any other indentation. The result equals the number
    // of table levels, so the spine reaches the bottom of the tree.
    for (std::size_t i = 1; i < dump.size() && dump[i].find("Null") == std::string::npos &&
                            dump[i].find_first_not_of(' ') == dump[i - 1].find_first_not_of(' ') + 2;
         ++i)
        ++spine;
    fig("entries on the left spine", spine, 110);
    const std::set<std::string> keys = allKeys();
    fig("largest key first below electives", std::all_of(keys.begin(), keys.end(), [&](const std::string& k) {
            return k <= vekCourse(120)->nameof;
        }), 1);
    for (int n : numbers()) fig("lookup " + vekCourse(n)->nameof, lkustc(vekCourse(n)->nameof, vekSymtab()).get() == vekCourse(n).get(), 1);

    // ---- symbol table: entries, set entries, insertion order ---------------------------------------
    fig("table entries", entriesOf(vekSymtab()), 134);
    for (const NamedSetRow& r : namedSets()) {
        std::optional<Entry> e = lkustallM(r.name, vekSymtab());
        // Presence and kind are tested before set() is used, as the && chain stops at the first
        // false part. The predicate stored in the table is compared by its answers with the set of
        // the same name.
        fig("set entry " + r.name, e && !e->isCourse() && e->set().name == r.name && e->set().pub == r.pub &&
                                       sameAnswers(e->set().pred, r.set()),
            1);
    }
    fig("no entry for a placeholder's display name", !lkustallM("Free Elective(#2)", vekSymtab()), 1);
    {
        // The table the stated insertion order builds; equal listings mean equal trees.
        std::map<std::string, const NamedSetRow*> byName;
        for (const NamedSetRow& r : namedSets()) byName[r.name] = &r;
        auto set = [&](const std::string& name) { return std::string("set:") + name; };
        // Steps that start with "set:" name a set and the others are record numbers written as
        // text. The order is the data under test, so do not sort or regroup it.
        const std::vector<std::vector<std::string>> steps = {
            {set("partD"), set("partC"), set("partB"), set("nonBCompSc"), set("partA"), set("level 3+"), set("electives"),
             set("level 1")},
            {"120", "102", "101", "104", "124", "103", "100", "99", "122", "121", "119", "118"},
            {"98", "97", "96", "95", "94", "93", "92", "91", "90", "89", "87", "88", "86", "85", "84", "83", "117", "82",
             "81", "80", "79", "78", "77"},
            {"76", "75", "74", "137", "136", "135", "134", "133", "132", "131", "130", "129", "128", "127", "126"},
            {set("Free Elective")},
            {"73", "72", "71", "70", "69", "68", "67", "66", "65", "64", "63", "62", "61", "60", "59",
             "58", "116", "57", "56", "55", "54", "53", "52", "51", "50", "49", "48", "47", "46"},
            {"123", "45", "44", "43", "42", "41", "40", "39", "38", "37", "36", "35", "20", "19", "115", "114", "34", "33",
             "32", "31", "18"},
            {set(kPrefixSet17), "30"},
            {"29", "28", "27", "26", "25", "24", "23", "22", "21"},
            {set(kPrefixSet16), "113", "112", "111", "110", "109", "108", "107", "106"},
            {set(kPrefixSet15), set("B essence"), "105", set("A y1 Calculus & Algebra"), set("AllCourses")},
        };
        Symtree t = Nsym();
        long long inserted = 0;
        for (const auto& step : steps)
            for (const std::string& s : step) {
                ++inserted;
                if (s.rfind("set:", 0) == 0) {
                    // at() throws if a step names a set that namedSets does not have, so a
                    // misspelt name stops the test instead of building a different tree.
                    const NamedSetRow& r = *byName.at(s.substr(4));
                    t = inpst(SS{r.pub, r.name, r.set()}, t);
                } else {
                    t = incst(vekCourse(std::stoi(s)), t);
                }
            }
        fig("stated insertions", inserted, 134);
        fig("listing as the stated insertion order builds it", showsymtree(t) == showsymtree(vekSymtab()), 1);
    }
    {
        // Off the left spine: the right subtrees of the spine's entries, at most five entries each.
        long long off = 0, largest = 0;
        std::string last;
        // Follows the left links from the root and measures what hangs to the right of each entry.
        // 134 entries less the 110 on the spine leaves 24. When the walk stops, last holds the key
        // of the lowest entry on the spine, which is also the smallest key.
        for (Symtree t = vekSymtab(); *t; t = (*t)->stleft) {
            long long k = entriesOf((*t)->stright);
            off += k;
            largest = std::max(largest, k);
            last = (*t)->stentry.key();
        }
        fig("entries off the left spine", off, 24);
        fig("right branches on the spine of at most five entries", largest <= 5, 1);
        fig("left spine ends in A y1 Calculus & Algebra", last == "A y1 Calculus & Algebra", 1);
    }
}

// The parameters record and the plannable courses.
TEST(EditionData, Parameters) {
    // ---- parameters, plannable courses, sorted set lists ----------------------------------------------
    const Courses& u = vekUniverse();
    fig("plannable courses", static_cast<long long>(u.size()), 86);
    fig("plannable repeats", static_cast<long long>(u.size() - nubCourses(u).size()), 0);
    fig("plannable first three", eqCourse(u[0], vekCourse(83)) && eqCourse(u[1], vekCourse(84)) && eqCourse(u[2], vekCourse(85)), 1);
    // With 86 courses the last twelve are positions 74 to 85, which must be the placeholders 126
    // to 137 in that order. The subtraction relies on the list having at least 12 entries.
    bool lastTwelve = true;
    for (int i = 0; i < 12; ++i) lastTwelve = lastTwelve && eqCourse(u[u.size() - 12 + static_cast<std::size_t>(i)], vekCourse(126 + i));
    fig("plannable last twelve", lastTwelve, 1);
    fig("plannable courses all in AllCourses", std::all_of(u.begin(), u.end(), [](const Course& c) { return vekSet_4()(c); }), 1);
    bool inOrder = true;
    // Starts at 4 because courses 83, 84 and 85 are placed ahead of the others and break the
    // number order. The first pair compared is positions 3 and 4.
    for (std::size_t i = 4; i < u.size(); ++i) inOrder = inOrder && numberOf(u[i - 1]) < numberOf(u[i]);
    fig("plannable in record order after the first three", inOrder, 1);
    fig("universe of the parameters", vekParams().universe.size() == u.size(), 1);


    // ---- parameters record ------------------------------------------------------------------------
    const HP& hp = vekParams();
    struct Lim {
        const char* name;
        const CourseSet& (*set)();
        std::int64_t lower, upper;
    };
    // Each row gives the least and greatest credit a set may have. partA is fixed at 24, and the
    // bound of level 3+ is the largest signed 64-bit value, so in effect it has no maximum. The
    // order of the rows must match the order in the parameters.
    const std::vector<Lim> lims = {{"partA", vekSet_5, 24, 24},         {"A y1 Calculus & Algebra", vekSet_6, 2, 2},
                                   {"partB", vekSet_9, 6, 8},           {"partC", vekSet_11, 6, 18},
                                   {"electives", vekSet_12, 0, 12},     {"level 1", vekSet_7, 0, 20},
                                   {"level 3+", vekSet_8, 12, 9223372036854775807LL}};
    fig("set limits", static_cast<long long>(hp.setlims.size()), 7);
    // The loop stops at the shorter of the two lists. A missing limit then shows up in the size
    // figure above, and nothing is read past the end.
    for (std::size_t i = 0; i < lims.size() && i < hp.setlims.size(); ++i) {
        const SetLimit& l = hp.setlims[i];
        fig("set limit " + std::to_string(i + 1),
            l.limname == lims[i].name && sameAnswers(l.limset, lims[i].set()) && l.limlower == lims[i].lower &&
                l.limupper == lims[i].upper && lkustallM(l.limname, vekSymtab()).has_value(),
            1);
    }
    {
        std::vector<int> must;
        for (const Course& c : hp.musthaves) must.push_back(numberOf(c));
        // Compared in order, not as a set. These are the members of partA without 84 and 85: 11
        // courses of credit 2 make 22, and one course of the pair brings partA to its 24.
        fig("compulsory courses", must == std::vector<int>{35, 88, 74, 21, 102, 36, 37, 38, 25, 29, 54}, 1);
        std::vector<int> pre;
        for (const Course& c : hp.preuniverse) pre.push_back(numberOf(c));
        fig("pre-university entries", pre == std::vector<int>{121, 122, 123, 124}, 1);
    }
    fig("no maximum duration", !hp.duration.has_value(), 1);
    fig("total credit", hp.totalC, 48);
    // Four single-digit values in one number: 8 credit per term, a minimum of 6, a threshold of 6
    // and a step of 2 give 8000 + 600 + 60 + 2 = 8662.
    fig("credit per term, minimum, threshold, step",
        hp.creditPerSem * 1000 + hp.minCPS * 100 + hp.threshold * 10 + hp.creditDelta, 8662);
    fig("mutually exclusive sets", hp.mutexsets.size() == 1 && sameAnswers(hp.mutexsets[0], vekSet_125()), 1);
    // The sizes are compared first because std::equal with three iterators assumes that the second
    // range is at least as long as the first. Addresses are compared, so both lists must hold the
    // same record objects.
    fig("plannable courses of the parameters", hp.universe.size() == u.size() &&
                                                   std::equal(u.begin(), u.end(), hp.universe.begin(),
                                                              [](const Course& a, const Course& b) { return a.get() == b.get(); }),
        1);
    fig("terms", hp.semseq == std::vector<std::string>{"s1", "s2"} && hp.semstart == "s1", 1);
    fig("validity window", hp.syfrom == std::optional<When>(When{"s1", 2020}) && !hp.syuntil, 1);
    // Both the order and the kind of the priorities matter: course 83 comes first, then the "A y1"
    // set. isCourse() is asked before course() or set() so that each entry is read as what it
    // holds.
    fig("priorities", hp.priorities.size() == 2 && hp.priorities[0].isCourse() &&
                          hp.priorities[0].course().get() == vekCourse(83).get() && !hp.priorities[1].isCourse() &&
                          hp.priorities[1].set().first == "A y1 Calculus & Algebra" &&
                          sameAnswers(hp.priorities[1].set().second, vekSet_6()),
        1);
    fig("partitions", static_cast<long long>(hp.partitions.size()), 0);
    fig("texts", hp.printname == "Drenquil" && hp.ctxpre == "#" && hp.ctxpost.empty(), 1);
    fig("default configuration", hp.defschname == std::optional<std::string>("mathsB") && !hp.exclusives, 1);
}

// The preset configurations.
TEST(EditionData, Presets) {
    // ---- preset configurations ----------------------------------------------------------------------
    const std::vector<SchemaDef>& ps = vekSchemata();
    fig("presets", static_cast<long long>(ps.size()), 4);
    struct PresetRow {
        std::string name;
        std::optional<std::string> parent;
        std::vector<std::string> priors, somewhere;
    };
    // The parents form a tree: mathsBonly and mathsBC both hang below mathsB, and CS hangs below
    // mathsBC while listing nothing of its own. Courses are given by key, which is why record 83
    // appears through its nameof.
    const std::vector<PresetRow> presets = {{"mathsB", std::nullopt, {"MathsB"}, {}},
                                            {"mathsBonly", "mathsB", {}, {vekCourse(83)->nameof}},
                                            {"mathsBC", "mathsB", {"MathsC"}, {}},
                                            {"CS", "mathsBC", {}, {}}};
    for (std::size_t i = 0; i < presets.size() && i < ps.size(); ++i) {
        const SchemaDef& s = ps[i];
        fig("preset " + presets[i].name,
            s.schname == presets[i].name && s.sschname == presets[i].parent && s.schpriors == presets[i].priors &&
                s.schsomewhere == presets[i].somewhere && s.schblocks.empty() && s.schcourses.empty() &&
                s.schtotals.empty() && s.schnowhere.empty() && s.schpriority.empty(),
            1);
        // The presets refer to courses by text, so a misspelt key would go unnoticed where the
        // preset is built. Each name must therefore be found in the symbol table, and as a course,
        // not as a set.
        for (const auto* names : {&s.schpriors, &s.schsomewhere})
            for (const std::string& n : *names) {
                std::optional<Entry> e = lkustallM(n, vekSymtab());
                fig("preset name " + n + " is a course", e && e->isCourse(), 1);
            }
    }
}

// The credit rules on chosen lists.
TEST(EditionData, CreditRules) {
    // ---- credit rules --------------------------------------------------------------------------------
    const Courses core = recs({35, 88, 74, 21, 102, 36, 37, 38, 25, 29, 54});
    // 24 courses of credit 2 make exactly 48: partA has 22 + 2 = 24, partB 3*2 = 6, partC 6*2 = 12
    // and partD 3*2 = 6. Many rows below change this plan in one place, so the outcome comes from
    // that one change.
    const Courses validPlan = join(core, recs({84, 50, 18, 104, 22, 23, 24, 26, 28, 30, 45, 46, 49}));
    // Entries that carry credit but name no course. Added to 23 courses of credit 2, which make
    // 46, the first gives 47 and the second 48, the two sides of the 48-credit limit.
    const Course dummy1 = Dummy("", "", 1, Lazy<Courses>(Courses{})), dummy2 = Dummy("", "", 2, Lazy<Courses>(Courses{}));
    // Removes one entry, found by address, from a copy of the list. The record must be in the
    // list, because erase needs an iterator to an existing element.
    auto without = [](Courses xs, int n) {
        xs.erase(std::find_if(xs.begin(), xs.end(), [&](const Course& c) { return c.get() == vekCourse(n).get(); }));
        return xs;
    };
    struct RuleRow {
        const char* what;
        const CreditRule& rule;
        Courses list;
        bool holds;
    };
    // Refused rows miss by a known amount. The core with both of the pair, or with 35 twice, has
    // 22 + 4 = 26 credit in partA instead of 24. Five more partD courses lift the electives from 6
    // to 16, over 12. One extra course makes 50. Accepted rows with blocks show that a block
    // counts for its named set: 44 credit and a block of 4 still reach 48.
    const std::vector<RuleRow> rules = {
        {"partA rule: core and one of the pair", vekRule_1(), join(core, recs({84})), true},
        {"partA rule: core and the other of the pair", vekRule_1(), join(core, recs({85})), true},
        {"partA rule: core and both of the pair", vekRule_1(), join(core, recs({84, 85})), false},
        {"partA rule: core and a block for the pair's set", vekRule_1(), join(core, {blockFor("A y1 Calculus & Algebra", 2)}), true},
        {"partA rule: ten of the core, one of the pair, a partA block", vekRule_1(),
         join(without(core, 54), {vekCourse(84), blockFor("partA", 2)}), true},
        {"partA rule: a core course twice", vekRule_1(), join(core, recs({35, 84})), false},
        {"partA rule: empty list", vekRule_1(), {}, false},
        {"first rule: a valid plan", vekRule_0(), validPlan, true},
        {"first rule: no course of the pair", vekRule_0(), join(without(validPlan, 84), recs({97})), false},
        {"first rule: empty list", vekRule_0(), {}, false},
        {"second rule: partB, B essence and partC alone", vekRule_2(), recs({50, 18, 104, 22, 23, 24}), true},
        {"second rule: partB without B essence", vekRule_2(), join({blockFor("partB", 2)}, recs({18, 104, 22, 23, 24})), false},
        {"second rule: electives over 12", vekRule_2(), join(validPlan, recs({60, 63, 83, 86, 89})), false},
        {"validity rule: a valid plan", vekRule_mainrule(), validPlan, true},
        {"validity rule: partB, B essence and partC alone", vekRule_mainrule(), recs({50, 18, 104, 22, 23, 24}), false},
        {"validity rule: one course too many", vekRule_mainrule(), join(validPlan, recs({105})), false},
        {"validity rule: a partC block for the partC courses", vekRule_mainrule(),
         join(without(without(without(validPlan, 22), 23), 24), {blockFor("partC", 6)}), true},
        {"validity rule: pre-university entries change nothing", vekRule_mainrule(), join(validPlan, recs({121, 122, 123, 124})), true},
        {"48-credit rule: 48", creditRule48(), copies(35, 24), true},
        {"48-credit rule: 47 with an unspecified credit", creditRule48(), join(copies(35, 23), {dummy1}), false},
        {"48-credit rule: 48 with an unspecified credit", creditRule48(), join(copies(35, 23), {dummy2}), true},
        {"48-credit rule: 48 with a block", creditRule48(), join(copies(35, 22), {blockFor("partC", 4)}), true},
        {"48-credit rule: empty list", creditRule48(), {}, false},
        {"prefix rule: one prefix-set course", vekRule_3(), recs({21}), true},
        {"prefix rule: a block for a prefix set", vekRule_3(), {blockFor(kPrefixSet16, 2)}, true},
        {"prefix rule: no prefix-set course", vekRule_3(), join(recs({35, 88}), {dummy2}), false},
        {"prefix rule: empty list", vekRule_3(), {}, false},
    };
    for (const RuleRow& r : rules) {
        fig(r.what, r.rule(r.list), r.holds);
        // The parameters hold a validity rule of their own, so each list is also given to both
        // rules, whichever rule the row itself is about.
        fig(std::string("parameters' validity rule agrees: ") + r.what, vekParams().valid(r.list) == vekRule_mainrule()(r.list), 1);
    }

    // The validity rule states itself as set-credit comparisons, and their conjunction, read in
    // order, answers as the rule does.
    const std::vector<SetComparison>* stated = ruleComparisons(vekParams().valid);
    // A fatal check, because the pointer is dereferenced straight after it. ruleComparisons gives
    // a null pointer for a rule that has no such statement, as the last line of this test shows
    // for the 48-credit rule.
    ASSERT_NE(stated, nullptr);
    // Writes the comparisons out as one text, so the expected value fixes their order, relations
    // and constants together, and a failure shows the whole list.
    std::string shown;
    for (const SetComparison& c : *stated)
        shown += c.setName + (c.rel == SetComparison::Rel::eq ? " = " : c.rel == SetComparison::Rel::le ? " <= " : " >= ") +
                 std::to_string(c.constant) + "; ";
    EXPECT_EQ(shown,
              "AllCourses = 48; partA = 24; A y1 Calculus & Algebra = 2; nonBCompSc <= 12; level 1 <= 20; "
              "level 3+ >= 12; partB >= 6; B essence >= 2; partC >= 6; electives <= 12; ");
    // Evaluates the comparisons by hand: for each one, the credit of the list's entries in the set
    // is added up and compared with the constant. They form a conjunction, so the first that fails
    // settles the answer. An empty list sums to 0 and already fails the first one, which asks for
    // 48.
    for (const RuleRow& r : rules) {
        bool all = true;
        for (const SetComparison& c : *stated) {
            std::int64_t sum = 0;
            for (const Course& x : r.list)
                if (c.set(x)) sum += credit(x);
            if (!compares(c.rel, sum, c.constant)) {
                all = false;
                break;
            }
        }
        fig(std::string("stated comparisons agree: ") + r.what, all == vekRule_mainrule()(r.list), 1);
    }
    EXPECT_EQ(ruleComparisons(creditRule48()), nullptr);
}

}  // namespace
}  // namespace vt
