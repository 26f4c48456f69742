// Configurations at sizes a script can reach: long name lists, many configurations, long chains
// of superschemas. The scripts are those a user could write; the results are checked in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/params.h"
#include "cfg_fixtures.h"
#include "configuration/check.h"
#include "configuration/combine.h"
#include "configuration/inherit.h"
#include "configuration/parser.h"

namespace vt {
namespace {

using namespace vt::testing;
using Strs = std::vector<std::string>;

std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

TEST(LargeInputs, ALongNowhereListIsCheckedWithEveryUnknownNameOnceInOrder) {
    const int n = 200000;
    std::string script = "#newschema a #nowhere";
    for (int i = 0; i < n; ++i) script += " " + numbered("N", i);
    for (int i = n - 1; i >= 0; i -= 2) script += " " + numbered("N", i);  // repeats are listed once
    // C1 and the pattern <C, which the newline closes, are known to the table, so the expected
    // report names neither of them.
    script += " C1 <C\n";
    const std::vector<SchemaDef> ds = schemaParse(script, 1, "nowhere.dds");
    ASSERT_EQ(ds.size(), 1u);
    std::string expected = "unknown names for course(s) or set(s) listed as #nowhere in configuration a: [";
    for (int i = 0; i < n; ++i) expected += (i ? ",Left \"" : "Left \"") + numbered("N", i) + "\"";
    expected += "]\n";
    EXPECT_EQ(checkschema(cfgTable(), {}, ds[0]), expected);
}

TEST(LargeInputs, LongPriorAndBlockListsAreChecked) {
    // Every prior is also a basis name: the overlap line keeps all of them, repeats included.
    const int n = 50000;
    SchemaDef s = root("p");
    SchemaBlock b{"PUB", 1, {}};
    for (int i = 0; i < n; ++i) {
        s.schpriors.push_back(numbered("X", i % (n / 2)));
        b.blkbasis.push_back(numbered("X", i));
    }
    // The same block goes in twice, yet the basis line expects X0 to X49999 once each. The priors
    // are X0 to X24999 written twice: the unknown-name line lists 25000 names, the overlap line
    // all 50000.
    s.schblocks = {b, b};
    std::string unknown, overlap;
    for (int i = 0; i < n / 2; ++i) unknown += (i ? ",\"" : "\"") + numbered("X", i) + "\"";
    for (int i = 0; i < n; ++i) overlap += (i ? ",\"" : "\"") + numbered("X", i % (n / 2)) + "\"";
    std::string basis;
    for (int i = 0; i < n; ++i) basis += (i ? ",\"" : "\"") + numbered("X", i) + "\"";
    EXPECT_EQ(checkschema(cfgTable(), {}, s),
              "unknown course name(s) in #priors of configuration p: [" + unknown + "]\n" +
                  "non-course(s) listed as #block credit basis in configuration p: [" + basis + "]\n" +
                  "course name(s) in #priors overlap with course name(s) in #block(s) in configuration p: [" +
                  overlap + "]\n");
}

TEST(LargeInputs, ManyConfigurationsCombine) {
    const int n = 20000;
    std::string script;
    for (int i = 0; i < n; ++i) script += "#newschema " + numbered("c", i) + "\n";
    std::vector<SchemaDef> users = schemaParse(script, 1, "many.dds");
    const std::vector<SchemaDef> presets{root("P1"), child("P2", "P1")};
    auto r = scomb(superok, presets, users, std::nullopt, false);
    ASSERT_FALSE(r.failed()) << r.message();
    ASSERT_EQ(r.value().size(), static_cast<std::size_t>(n) + 2);
    // The result is reversed: index 0 holds c19999 and index 19999 holds c0. The presets follow,
    // also reversed, so P2 is at index n and P1 after it.
    for (int i = 0; i < n; ++i) ASSERT_EQ(r.value()[i].schname, numbered("c", n - 1 - i));
    EXPECT_EQ(r.value()[n].schname, "P2");

    // Both additions are wrong. The one that comes first among the users is reported, so the clash
    // over c0 shows up once "late" has been erased from the second-last place.
    users.push_back(child("late", "nonesuch"));
    users.push_back(root("c0"));
    EXPECT_EQ(scomb(superok, presets, users, std::nullopt, false).message(),
              "undefined superschema in schema: late");
    users.erase(users.end() - 2);
    EXPECT_EQ(scomb(superok, presets, users, std::nullopt, false).message(), "multiple configurations named: c0");
}

// The chain each configuration of which extends the one before, with a prior and a nowhere
// name of its own; combined as the reload loop does, so every superschema follows its children.
std::vector<SchemaDef> chain(int n) {
    std::string script = "#newschema s0 #courses C1\n";
    for (int i = 1; i < n; ++i)
        script += "#schema " + numbered("s", i) + " #extends " + numbered("s", i - 1) + " #priors " + numbered("P", i) +
                  " #nowhere " + numbered("Q", i) + "\n";
    // One preset has to be passed, because scomb fails when there are none. It ends up last, after
    // s(n-1) down to s0, and makes the list n + 1 long.
    auto r = scomb(superok, {root("P1")}, schemaParse(script, 1, "chain.dds"), std::nullopt, false);
    // A fatal ASSERT cannot be used in a function that returns a value, so this check records the
    // failure and goes on.
    EXPECT_FALSE(r.failed()) << r.message();
    return r.value();
}

TEST(LargeInputs, ALongChainResolvesEachConfigurationOnce) {
    const int n = 2000;
    const std::vector<SchemaDef> list = chain(n);
    HP hp;
    hp.setlims = {{"PUB", {}, 3, kNoUpperLimit}};
    auto all = schinhall(hp, list);
    ASSERT_FALSE(all.failed()) << all.message();
    ASSERT_EQ(all.value().size(), static_cast<std::size_t>(n) + 1);
    // The positions cover both ends and the middle. For n = 2000 they are s1999, s1998, s999 and
    // s0, with 1999, 1998, 999 and 0 priors. Checking all configurations would compare about two
    // million names for each of the two lists.
    for (int k : {0, 1, n / 2, n - 1}) {
        const SchemaDef& e = all.value()[k];  // s(n-1-k), with everything from s1 on
        const int i = n - 1 - k;
        ASSERT_EQ(e.schname, numbered("s", i));
        ASSERT_EQ(e.schpriors.size(), static_cast<std::size_t>(i));
        ASSERT_EQ(e.schnowhere.size(), static_cast<std::size_t>(i));
        // Names from the oldest ancestor come first, so P1 is at index 0. The count starts at 1
        // because s0 has no priors or nowhere names.
        for (int j = 1; j <= i; ++j) {
            ASSERT_EQ(e.schpriors[j - 1], numbered("P", j));
            ASSERT_EQ(e.schnowhere[j - 1], N(numbered("Q", j)));
        }
        EXPECT_EQ(e.schcourses, (std::vector<std::vector<SchName>>{{N("C1")}}));
        EXPECT_EQ(showSchemaTotal(e.schtotals.at(0)), showSchemaTotal({"PUB", 3, std::nullopt}));
    }
    // The one configuration the dialog resolves gives the same.
    auto one = schinhs(hp, list[0], list);
    ASSERT_FALSE(one.failed());
    EXPECT_EQ(showSchemaDef(one.value()), showSchemaDef(all.value()[0]));
}

TEST(LargeInputs, AFailureInALongChainIsTheOneNearestTheEnd) {
    std::vector<SchemaDef> list = chain(2000);
    // s1000 lowers a limit its superschema set; s10 does too: s1000's comes first from the end.
    for (SchemaDef& s : list) {
        // HP{} sets no limit here, so the 4 in s10 is the first for PUB and stands. s999 raises it
        // to 5, which is allowed, and the 4 in s1000 then falls below it. The configurations from
        // s1001 on depend on s1000, but the message names s1000 itself.
        if (s.schname == "s999") s.schtotals = {{"PUB", 5, std::nullopt}};
        if (s.schname == "s1000" || s.schname == "s10") s.schtotals = {{"PUB", 4, std::nullopt}};
    }
    auto r = schinhall(HP{}, list);
    EXPECT_EQ(r.message(), "lower limit for set: PUB(4) in configuration: s1000 below prevailing limit (5)");
}

TEST(LargeInputs, APlainLongChainResolves) {
    const int n = 20000;
    std::vector<SchemaDef> list;
    for (int i = n - 1; i > 0; --i) list.push_back(child(numbered("s", i), numbered("s", i - 1)));
    list.push_back(root("s0"));
    // The back of the list is s0, the root, so its entry has to pass through 19999 children that
    // add nothing.
    list.back().schsomewhere = {"C1"};
    auto r = schinhall(HP{}, list);
    ASSERT_FALSE(r.failed()) << r.message();
    for (const SchemaDef& e : r.value()) ASSERT_EQ(e.schsomewhere, Strs{"C1"});
}

TEST(LargeInputs, LongPrescribedPeriodsAndRepeatedBlocksMerge) {
    const int n = 100000;
    std::vector<SchName> parent, own, expected;
    for (int i = 0; i < n; ++i) parent.push_back(N(numbered("A", i)));
    parent.push_back(N("NULL3"));
    for (int i = 0; i < n; ++i) {
        // Own names run A0, A2, up to A199998. Those below A100000 are in the parent already and
        // keep their place there; the other 50000 are appended.
        own.push_back(N(numbered("A", 2 * i)));  // the even ones are there already
        if (i % 1000 == 0) own.push_back(N(numbered("NULL", i)));
    }
    for (int i = 0; i < n; ++i) expected.push_back(N(numbered("A", i)));
    for (int i = n / 2; i < n; ++i) {
        expected.push_back(N(numbered("A", 2 * i)));
    }
    expected.push_back(N(numbered("NULL", n - 1000)));
    // The last NULL entry comes after the names that followed it in the configuration.
    std::vector<SchName> result = crsinh(own, parent);
    ASSERT_EQ(result.size(), expected.size());
    std::vector<SchName> names(result.begin(), result.end());
    // The surviving NULL99000 sits in the middle of the appended names, not at the end where
    // expected has it. Both sides drop it before the names are compared, and its place is checked
    // separately: 999 names, A198002 to A199998, follow it.
    names.erase(std::remove(names.begin(), names.end(), N(numbered("NULL", n - 1000))), names.end());
    expected.pop_back();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(result[result.size() - 1 - 999], N(numbered("NULL", n - 1000)));

    std::vector<SchemaBlock> blocks;
    // All 100000 own blocks fold into the single parent block for PUB. The credit rises step by
    // step from 0 to 99999, never dropping, and B0, present in each block and twice in the parent,
    // is kept once.
    for (int i = 0; i < n; ++i) blocks.push_back({"PUB", i, {numbered("B", i), "B0"}});
    auto merged = blkinhs("k", "p", blocks, {{"PUB", 0, {"B0", "B0"}}});
    ASSERT_FALSE(merged.failed());
    ASSERT_EQ(merged.value().size(), 1u);
    EXPECT_EQ(merged.value()[0].blkcredit, n - 1);
    ASSERT_EQ(merged.value()[0].blkbasis.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(merged.value()[0].blkbasis[i], numbered("B", i));
}

}  // namespace
}  // namespace vt
