// Self-test of the built-in degree program's data: every count, table and membership figure that
// the edition's definition states, recomputed from the built records.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/symtab.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

enum Kind { Institution, PreUniversity, Placeholder };

Kind kindOf(int num) { return num <= 120 ? Institution : (num <= 124 ? PreUniversity : Placeholder); }

std::vector<int> numbers() {
    std::vector<int> ns;
    for (int n = 18; n <= 137; ++n)
        if (n != 125) ns.push_back(n);
    return ns;
}

int level(const Course& c) {
    for (char ch : c->nameof)
        if (ch >= '0' && ch <= '9') return ch - '0';
    return 0;
}

std::string prefixOf(const std::string& key) {
    std::size_t i = 0;
    while (i < key.size() && std::isalpha(static_cast<unsigned char>(key[i]))) ++i;
    return key.substr(0, i);
}

// The offering form as its answers for the two term names and for a name outside them.
std::string offering(const Course& c) {
    bool s1 = cterms(c)("s1", 2024), s2 = cterms(c)("s2", 2031), other = cterms(c)("S1", 2024);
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

std::vector<int> members(const CourseSet& s) {
    std::vector<int> out;
    for (int n : numbers())
        if (s(vekCourse(n))) out.push_back(n);
    return out;
}

std::vector<Course> namedIn(const Course& c) {
    std::vector<Course> out;
    for (const PC& pc : pcs(c))
        for (const auto* list : {&pc.pre, &pc.comp})
            for (const PCitem& i : *list)
                if (i.isNamed()) out.push_back(i.named());
    return out;
}

int numberOf(const Course& c) {
    for (int n : numbers())
        if (vekCourse(n)->nameof == c->nameof) return n;
    return 0;
}

// Which degree part a record belongs to: 'A', 'B', 'C', 'D', 'F' (placeholder), 'P' (pre-university)
// or 'O' (outside every part).
char partOf(const Course& c) {
    if (vekSet_5()(c)) return 'A';
    if (vekSet_9()(c)) return 'B';
    if (vekSet_11()(c)) return 'C';
    if (vekSet_13()(c)) return 'D';
    if (vekSet_125()(c)) return 'F';
    if (kindOf(numberOf(c)) == PreUniversity) return 'P';
    return 'O';
}

std::string itemKey(const PCitem& i, bool co) {
    return (co ? "co:" : "pre:") + (i.isNamed() ? i.named()->nameof : std::string("<rule>"));
}

std::multiset<std::string> clauseItems(const PC& pc) {
    std::multiset<std::string> s;
    for (const PCitem& i : pc.pre) s.insert(itemKey(i, false));
    for (const PCitem& i : pc.comp) s.insert(itemKey(i, true));
    return s;
}

std::multiset<std::string> minus(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
    std::multiset<std::string> out = a;
    for (const auto& x : b) {
        auto it = out.find(x);
        if (it != out.end()) out.erase(it);
    }
    return out;
}

int longestChainFrom(int n, std::map<int, int>& memo, std::set<int>& onPath, bool& cycle) {
    if (auto it = memo.find(n); it != memo.end()) return it->second;
    if (onPath.count(n)) {
        cycle = true;
        return 0;
    }
    onPath.insert(n);
    int best = 0;
    for (const Course& d : namedIn(vekCourse(n))) best = std::max(best, 1 + longestChainFrom(numberOf(d), memo, onPath, cycle));
    onPath.erase(n);
    return memo[n] = best;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream is(text);
    for (std::string l; std::getline(is, l);) out.push_back(l);
    return out;
}

struct Figure {
    std::string what;
    long long actual;
    long long expected;
};

TEST(EditionData, EveryStatedFigureHolds) {
    std::vector<Figure> figs;
    auto fig = [&](std::string what, long long actual, long long expected) { figs.push_back({std::move(what), actual, expected}); };
    auto count = [](auto pred) {
        long long k = 0;
        for (int n : numbers())
            if (pred(n, vekCourse(n))) ++k;
        return k;
    };

    // ---- records, kinds, credit ------------------------------------------------------------
    fig("records", static_cast<long long>(vekCourses().size()), 119);
    for (std::size_t i = 0; i < vekCourses().size(); ++i)
        fig("record order at " + std::to_string(i), vekCourses()[i].get() == vekCourse(numbers()[i]).get(), 1);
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
    fig("credit of institution courses", creditSum[Institution], 212);
    fig("credit of placeholders", creditSum[Placeholder], 44);
    fig("credit of all records", creditSum[Institution] + creditSum[PreUniversity] + creditSum[Placeholder], 256);
    for (int n : {55, 59, 72}) fig("credit 4 record " + std::to_string(n), credit(vekCourse(n)), 4);
    fig("credit-4 institution levels 1,3,4",
        count([](int n, const Course& c) { return kindOf(n) == Institution && credit(c) == 4 && level(c) != 2; }), 3);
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
    fig("distinct display names", static_cast<long long>(disps.size()), 111);
    fig("display name differs from key",
        count([](int, const Course& c) { return c->dispname != c->nameof; }), 12);
    fig("plain codes", count([](int n, const Course& c) {
            const std::string& k = c->nameof;
            return kindOf(n) == Institution && k.size() == 8 &&
                   std::all_of(k.begin(), k.begin() + 4, [](char ch) { return ch >= 'A' && ch <= 'Z'; }) &&
                   std::all_of(k.begin() + 4, k.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        }), 99);
    fig("part-letter codes", count([](int n, const Course& c) {
            const std::string& k = c->nameof;
            return kindOf(n) == Institution && k.size() == 9 && (k[8] == 'A' || k[8] == 'B');
        }), 4);
    for (auto [a, b] : {std::pair{68, 69}, std::pair{70, 71}}) {
        const std::string &ka = vekCourse(a)->nameof, &kb = vekCourse(b)->nameof;
        fig("two-part keys " + ka + "/" + kb, ka.substr(0, 8) == kb.substr(0, 8) && ka[8] == 'A' && kb[8] == 'B', 1);
    }
    std::vector<long long> runs;
    std::string prev;
    for (int n = 18; n <= 120; ++n) {
        std::string p = prefixOf(vekCourse(n)->nameof);
        if (p == prev) ++runs.back();
        else runs.push_back(1);
        prev = p;
    }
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

    // ---- sets ------------------------------------------------------------------------------
    struct SetSize {
        const char* name;
        const CourseSet& set;
        long long size;
    };
    const std::vector<SetSize> sizes = {
        {"partA", vekSet_5(), 13},        {"A y1 Calculus & Algebra", vekSet_6(), 2}, {"partB", vekSet_9(), 4},
        {"B essence", vekSet_10(), 2},    {"partC", vekSet_11(), 25},                {"partD", vekSet_13(), 32},
        {"Free Elective", vekSet_125(), 12}, {"nonBCompSc", vekSet_14(), 12},        {"electives", vekSet_12(), 44},
        {"AllCourses", vekSet_4(), 86},   {"level 1", vekSet_7(), 43},               {"level 3+", vekSet_8(), 53},
        {"first prefix", vekSet_15(), 10}, {"second prefix", vekSet_16(), 4},        {"third prefix", vekSet_17(), 8},
    };
    for (const auto& s : sizes) fig(std::string("members of ") + s.name, static_cast<long long>(members(s.set).size()), s.size);
    auto both = [&](const CourseSet& a, const CourseSet& b) {
        return count([&](int, const Course& c) { return a(c) && b(c); });
    };
    const std::vector<const CourseSet*> parts = {&vekSet_5(), &vekSet_9(), &vekSet_11(), &vekSet_13(), &vekSet_125()};
    long long overlaps = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) overlaps += both(*parts[i], *parts[j]);
    fig("overlaps between parts", overlaps, 0);
    fig("partA in level 1", both(vekSet_5(), vekSet_7()), 5);
    fig("partA in level 3+", both(vekSet_5(), vekSet_8()), 3);
    fig("partB in a level set", both(vekSet_9(), vekSet_7()) + both(vekSet_9(), vekSet_8()), 0);
    fig("placeholders in level 3+", both(vekSet_125(), vekSet_8()), 3);
    fig("level 1 institution", count([](int n, const Course& c) { return n <= 120 && vekSet_7()(c); }), 31);
    const std::vector<const CourseSet*> all15 = {&vekSet_4(),  &vekSet_5(),  &vekSet_6(),  &vekSet_7(),  &vekSet_8(),
                                                 &vekSet_9(),  &vekSet_10(), &vekSet_11(), &vekSet_12(), &vekSet_13(),
                                                 &vekSet_14(), &vekSet_15(), &vekSet_16(), &vekSet_17(), &vekSet_125()};
    fig("records in no named set", count([&](int, const Course& c) {
            return std::none_of(all15.begin(), all15.end(), [&](const CourseSet* s) { return (*s)(c); });
        }), 8);
    fig("level-2 institution courses in no named set", count([&](int n, const Course& c) {
            return n <= 120 && level(c) == 2 &&
                   std::none_of(all15.begin(), all15.end(), [&](const CourseSet* s) { return (*s)(c); });
        }), 4);
    fig("institution courses outside AllCourses", count([](int n, const Course& c) { return n <= 120 && !vekSet_4()(c); }), 29);
    // Prefix-set members by level and by degree part.
    const std::vector<std::pair<const CourseSet*, std::vector<long long>>> prefixLevels = {
        {&vekSet_15(), {0, 1, 6, 3}}, {&vekSet_16(), {0, 0, 2, 2}}, {&vekSet_17(), {1, 1, 4, 2}}};
    for (std::size_t p = 0; p < prefixLevels.size(); ++p)
        for (int lv = 1; lv <= 4; ++lv)
            fig("prefix set " + std::to_string(p + 15) + " level " + std::to_string(lv),
                count([&](int, const Course& c) { return (*prefixLevels[p].first)(c) && level(c) == lv; }),
                prefixLevels[p].second[static_cast<std::size_t>(lv - 1)]);
    fig("prefix sets in partA", both(vekSet_15(), vekSet_5()) * 100 + both(vekSet_17(), vekSet_5()), 301);
    fig("prefix sets in partC", both(vekSet_15(), vekSet_11()) * 100 + both(vekSet_16(), vekSet_11()) * 10 +
                                    both(vekSet_17(), vekSet_11()), 635);
    fig("third prefix in B essence", both(vekSet_17(), vekSet_10()), 1);
    for (const CourseSet* s : {&vekSet_15(), &vekSet_16(), &vekSet_17()})
        fig("prefix set members outside AllCourses", both(*s, [](const Course& c) { return !vekSet_4()(c); }), 1);
    for (const CourseSet* s : {&vekSet_15(), &vekSet_16(), &vekSet_17()})
        fig("prefix set members of credit 2", both(*s, [](const Course& c) { return credit(c) == 2; }),
            static_cast<long long>(members(*s).size()));

    // ---- partC and partD member tables ----------------------------------------------------------
    struct PartTable {
        const char* name;
        const CourseSet& set;
        std::map<int, long long> levels;
        std::map<std::string, long long> offers;
        std::map<std::size_t, long long> shapes;
        std::map<char, long long> naming;  // records whose clauses name a member of each group
        long long withCoItems, withRule, withIncs, distinctPrefixes, creditTotal;
    };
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
            std::string i = x.begin()->substr(x.begin()->find(':') + 1), j = y.begin()->substr(y.begin()->find(':') + 1);
            std::set<std::string> pair = {vekCourse(84)->nameof, vekCourse(85)->nameof};
            return pair.count(i) && pair.count(j);
        }), 5);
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
        int occ = k[k.size() - 2] - '0';
        if (ok && occ == 1) ok = pcs(c)[0].pre.empty();
        else if (ok) ok = pcs(c)[0].pre.size() == 1 && pcs(c)[0].pre[0].isNamed() &&
                          pcs(c)[0].pre[0].named()->nameof == k.substr(0, k.size() - 2) + std::to_string(occ - 1) + ")";
        fig("placeholder chain " + k, ok, 1);
    }

    // ---- incompatibilities, follow-ons, prerequisite relation ----------------------------------
    long long incRecords = 0, incEntries = 0, mutual = 0;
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
    fig("records naming themselves", count([](int, const Course& c) {
            auto ds = namedIn(c);
            for (const Courses* l : {&incs(c), &nexts(c), &nevers(c)}) ds.insert(ds.end(), l->begin(), l->end());
            return std::any_of(ds.begin(), ds.end(), [&](const Course& d) { return eqCourse(d, c); });
        }), 0);
    std::map<int, int> memo;
    std::set<int> onPath;
    bool cycle = false;
    int longest = 0;
    for (int n : numbers()) longest = std::max(longest, longestChainFrom(n, memo, onPath, cycle));
    fig("prerequisite cycle", cycle, 0);
    fig("longest prerequisite chain (steps)", longest, 6);

    // ---- symbol table ---------------------------------------------------------------------------
    std::vector<std::string> dump = lines(showsymtree(vekSymtab()));
    fig("listing lines", static_cast<long long>(dump.size()), 269);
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
    for (std::size_t i = 1; i < dump.size() && dump[i].find("Null") == std::string::npos &&
                            dump[i].find_first_not_of(' ') == dump[i - 1].find_first_not_of(' ') + 2;
         ++i)
        ++spine;
    fig("entries on the left spine", spine, 110);
    fig("largest key first below electives", std::all_of(keys.begin(), keys.end(), [&](const std::string& k) {
            return k <= vekCourse(120)->nameof;
        }), 1);
    for (int n : numbers()) fig("lookup " + vekCourse(n)->nameof, lkustc(vekCourse(n)->nameof, vekSymtab()).get() == vekCourse(n).get(), 1);

    // ---- parameters, plannable courses, sorted set lists ----------------------------------------------
    const Courses& u = vekUniverse();
    fig("plannable courses", static_cast<long long>(u.size()), 86);
    fig("plannable repeats", static_cast<long long>(u.size() - nubCourses(u).size()), 0);
    fig("plannable first three", eqCourse(u[0], vekCourse(83)) && eqCourse(u[1], vekCourse(84)) && eqCourse(u[2], vekCourse(85)), 1);
    bool lastTwelve = true;
    for (int i = 0; i < 12; ++i) lastTwelve = lastTwelve && eqCourse(u[u.size() - 12 + static_cast<std::size_t>(i)], vekCourse(126 + i));
    fig("plannable last twelve", lastTwelve, 1);
    fig("plannable courses all in AllCourses", std::all_of(u.begin(), u.end(), [](const Course& c) { return vekSet_4()(c); }), 1);
    bool inOrder = true;
    for (std::size_t i = 4; i < u.size(); ++i) inOrder = inOrder && numberOf(u[i - 1]) < numberOf(u[i]);
    fig("plannable in record order after the first three", inOrder, 1);
    fig("universe of the parameters", vekParams().universe.size() == u.size(), 1);

    for (const Figure& f : figs) EXPECT_EQ(f.actual, f.expected) << f.what;
}

}  // namespace
}  // namespace vt
