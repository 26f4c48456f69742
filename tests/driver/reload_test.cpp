#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "catalogue/text.h"
#include "driver_fixture.h"

namespace vt {
namespace {

using namespace vt::testing;

const std::string kPrompt =
    "\n... again? (reload user schemata) - enter newline when ready to continue, else abort with CTRL-C";
const std::string kChoose =
    "\nChoose a Study Plan Configuration (newline for default \"mathsB\"; enter name of other schema to use; space "
    "for no schema;  CTRL-C to abort)? ";
const std::string kAnnounce = "\nGenerating study plans from year: 2024 study term: \"s1\"\n\n";

void writeFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

struct Loop {
    Harness h;
    OptionSet opts;
    explicit Loop(std::string input, OptionSet o = {}) : h(std::move(input)), opts(o) {}
    PrintFile run(const std::string& script = "Drenquil.dds") {
        HP runHP = applyparams(vekParams(), RunParams{}, "s1");
        return reloadloop(h.env, vekSymtab(), opts, runHP, When{"s1", 2024}, PrintFile::unopened("Drenquil"),
                          vekSchemata(), script);
    }
};

TEST(ReloadLoop, WithoutAScriptThePresetsAreChosenAndPlanned) {
    InTempDir tmp;
    Loop l("\n");  // the default configuration
    PrintFile last = l.run();
    EXPECT_EQ(last, PrintFile::unopened("Drenquil"));
    ASSERT_EQ(l.h.nav->calls.size(), 1u);
    const NavCall& call = l.h.nav->calls[0];
    EXPECT_EQ(call.start, (When{"s1", 2024}));
    EXPECT_EQ(call.printFile, PrintFile::unopened("Drenquil"));
    // the announcement and the configuration report come before the planning run's own lines
    std::string out = l.h.out.str();
    EXPECT_EQ(out.substr(0, kChoose.size() + kAnnounce.size()), kChoose + kAnnounce);
    EXPECT_EQ(out.substr(kChoose.size() + kAnnounce.size(), call.schemaText.size() + 1), call.schemaText + "\n");
    EXPECT_NE(call.schemaText.find("mathsB"), std::string::npos);
    // the visible configurations of the pass are the four presets
    EXPECT_EQ(call.hp->exclusives, (std::vector<std::string>{"mathsB", "mathsBonly", "mathsBC", "CS"}));
    EXPECT_EQ(out.find(kPrompt), std::string::npos);  // ended by the navigator: no prompt
}

TEST(ReloadLoop, ASyntaxErrorIsReportedAndTheCorrectedScriptReadAtTheNextPass) {
    InTempDir tmp;
    writeFile("my.dds", "#newschema a\n#block -- c");
    // The user mends the script while the reload prompt waits.
    struct MendingInput : Input {
        ScriptedInput lines{"\n\n"};
        bool mended = false;
        std::optional<std::string> readLine() override {
            if (!mended) {
                writeFile("my.dds", "#newschema mine #priors MathsB\n");
                mended = true;
            }
            return lines.readLine();
        }
        std::optional<int> readKey() override { return lines.readKey(); }
    } in;
    Loop l("");
    DriverEnv env{l.h.out, l.h.err, in, "Drenquil", [] { return std::int64_t{2024}; }, l.h.env.dplants, {}, l.h.env.search};
    reloadloop(env, vekSymtab(), {}, applyparams(vekParams(), RunParams{}, "s1"), When{"s1", 2024},
               PrintFile::unopened("Drenquil"), vekSchemata(), "my.dds");
    std::string out = l.h.out.str();
    const std::string report = "\nProblem processing schema script: fatal parse error: \"my.dds\"; line: 3\n\n";
    EXPECT_EQ(out.substr(0, report.size() + kPrompt.size() + kChoose.size()), report + kPrompt + kChoose);
    ASSERT_EQ(l.h.nav->calls.size(), 1u);
    EXPECT_EQ(l.h.nav->calls[0].hp->exclusives,
              (std::vector<std::string>{"mathsB", "mathsBonly", "mathsBC", "CS", "mine"}));
}

TEST(ReloadLoop, ConfigurationProblemsAndAFailedChoiceLeadToThePrompt) {
    InTempDir tmp;
    writeFile("dup.dds", "#newschema mathsB\n");
    Loop dup("");
    // the input ends at the prompt: an input failure for the stop
    EXPECT_THROW(dup.run("dup.dds"), IoFailure);
    EXPECT_EQ(dup.h.out.str(), "\nProblem(s) processing configurations: multiple configurations named: mathsB\n" + kPrompt);

    writeFile("bad.dds", "#newschema b #priors NoSuchCourse\n");
    Loop bad("");
    EXPECT_THROW(bad.run("bad.dds"), IoFailure);
    EXPECT_EQ(bad.h.out.str().rfind("\nProblem(s) processing configurations: ", 0), 0u);
    EXPECT_NE(bad.h.out.str().find("NoSuchCourse"), std::string::npos);

    // an unknown name at the choice: its message, the prompt, a new pass; the input then ends
    // during the choice, which ends the loop quietly
    Loop err("nosuch\nanything typed here\n");
    EXPECT_EQ(err.run(), PrintFile::unopened("Drenquil"));
    EXPECT_EQ(err.h.out.str(), kChoose + "unknown Configuration \"nosuch\"\n" + kPrompt + kChoose);
    EXPECT_TRUE(err.h.nav->calls.empty());
}

TEST(ReloadLoop, TheReportFileStaysOpenAcrossRunsWithItsHeaderMarkCleared) {
    InTempDir tmp;
    Loop l("\n\n\n");  // choose, reload prompt, choose again
    l.h.nav->outcomes = {DPX::Dquit, DPX::Dkill};
    l.h.nav->file = std::make_shared<std::ostringstream>();
    PrintFile last = l.run();
    ASSERT_EQ(l.h.nav->calls.size(), 2u);
    EXPECT_FALSE(l.h.nav->calls[0].printFile.isOpen());
    const PrintFile& second = l.h.nav->calls[1].printFile;
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.openState().name, "Drenquil.txt");
    EXPECT_FALSE(second.openState().headerWritten);
    // after Dkill the state comes back as the run left it
    EXPECT_EQ(last, PrintFile::open("Drenquil.txt", l.h.nav->file, false));
    EXPECT_NE(l.h.out.str().find(kPrompt + kChoose), std::string::npos);
}

TEST(ReloadLoop, DebugLines) {
    InTempDir tmp;
    Loop l("", {Options::Debug});  // the input ends at the choice
    EXPECT_EQ(l.run(), PrintFile::unopened("Drenquil"));
    std::vector<std::string> shown;
    for (auto it = vekSchemata().rbegin(); it != vekSchemata().rend(); ++it) shown.push_back(showSchemaDef(*it));
    EXPECT_EQ(l.h.out.str(), "done parsing schema\nSchemata: " + bracketed(shown) + "\n" + kChoose +
                                 "Left: Drenquil\nFlushing ...\n");

    writeFile("e.dds", "#newschema");
    Loop e("", {Options::Debug});
    EXPECT_THROW(e.run("e.dds"), IoFailure);
    EXPECT_EQ(e.h.out.str().rfind("done parsing schema\n\nProblem processing schema script: ", 0), 0u);
}

// The planning run gets the pass's record with the resolved configuration's limits merged in (each
// replacing the record's limit of its set in place, new sets after the record's in reverse order)
// and its priorities after the edition's and the must-haves (each entry once).
TEST(PlanningRunPreparation, LimitsAndPrioritiesReachTheRunInTheirOrder) {
    InTempDir tmp;
    const std::string maqv = vekCourse(83)->nameof;  // one of the edition's priorities
    writeFile("u.dds", "#newschema u #priors MathsB\n"
                       "#totalfrom electives #atleast 3\n"
                       "#totalfrom nonBCompSc #atleast 1\n"
                       "#totalfrom partC #atmost 12\n"
                       "#priority partB \"A y1 Calculus & Algebra\" <CALV> " + maqv + " #musthave\n");
    Loop l("u\n", {Options::PowerUser});
    l.run("u.dds");
    ASSERT_EQ(l.h.nav->calls.size(), 1u) << l.h.out.str();
    const HP& hp = *l.h.nav->calls[0].hp;

    std::vector<std::string> lims;
    for (const SetLimit& s : hp.setlims)
        lims.push_back(s.limname + " " + std::to_string(s.limlower) + ".." +
                       (s.limupper == kNoUpperLimit ? std::string("") : std::to_string(s.limupper)));
    lims.resize(std::min<std::size_t>(lims.size(), 8));
    EXPECT_EQ(lims, (std::vector<std::string>{"partA 24..24", "A y1 Calculus & Algebra 2..2", "partB 6..8",
                                              "partC 0..12", "electives 3..12", "level 1 0..20", "level 3+ 12..",
                                              "nonBCompSc 1.."}));

    std::vector<std::string> prios;
    for (const CourseOrSet& p : hp.priorities) prios.push_back(p.isCourse() ? p.course()->nameof : "set " + p.set().first);
    std::vector<std::string> want{maqv, "set A y1 Calculus & Algebra"};
    for (const Course& c : vekParams().musthaves)
        if (std::find(want.begin(), want.end(), c->nameof) == want.end()) want.push_back(c->nameof);
    want.push_back("set partB");
    want.push_back("set <CALV>");
    EXPECT_EQ(prios, want);
}

}  // namespace
}  // namespace vt
