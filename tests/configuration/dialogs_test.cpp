/*
 * Drives the configuration dialogs with scripted answers and checks both the result and the text
 * written to the screen. getpriors builds a configuration from questions about prior and required
 * courses. schemadialog reads one answer as the default, a named configuration or a request for
 * those questions, and getschema wraps that choice, resolves the result and adds a report. Scripts
 * are consumed line by line, so they need an answer for each question, including the empty lines
 * that end a list; a script that is too short surfaces as end of input.
 */
#include "configuration/dialogs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cfg_fixtures.h"
#include "configuration/obtain.h"
#include "core/failure.h"

namespace vt {
namespace {

using namespace vt::testing;
using Strs = std::vector<std::string>;

const std::string kChooseDefault =
    "\nChoose a Study Plan Configuration (newline for default \"A\"; enter name of other schema to use; space for no "
    "schema;  CTRL-C to abort)? ";
// Begins with a notice that belongs to the question itself, so both parts appear again whenever
// the question is repeated.
const std::string kNoDefault =
    "\nNo Default Study Plan Configuration defined for this program\nChoose another Study Plan Configuration (enter "
    "name of configuration to use; space for no configuration;  CTRL-C to abort)? ";
const std::string kHead1 = "\nSpecify any recognised \"pre-university\" prior study (maybe not with credit)\n";
const std::string kHead2 = "\nSpecify any courses for which prior study is recognised for credit)\n";
const std::string kHead3 = "\nSpecify any courses which must appear in generated study plans)\n";
const std::string kCreditPrompt = "enter next course name equivalent to some prior study (newline to terminate): ";
const std::string kRequiredPrompt = "enter next course name required for study plans (newline to terminate): ";

std::string preQ(const std::string& n) {
    return "accept as prior study \"pre-university\" course named \"" + n +
           "\" (newline or 'y' for yes, anything else for no): ";
}

// The two empty forms of exclusives differ: an empty list refuses every configuration name as
// unknown, while nullopt makes a typed name a Fatal.
HP dialogHp(std::optional<Strs> exclusives, Courses pre = {}) {
    HP hp;
    hp.exclusives = std::move(exclusives);
    hp.preuniverse = std::move(pre);
    return hp;
}

// B occurs twice on purpose, and which names a user may type depends on the exclusives given to
// dialogHp, not on this list alone.
const std::vector<SchemaDef> kList{root("A"), root("B"), root("C"), root("B")};

// ---- getpriors ----------------------------------------------------------------------------

struct PriorsCase {
    const char* what;
    std::string input;
    // Expected name of the built configuration: it changes from "no particular requirements" to
    // "user-provided requirements" as soon as either list has an entry.
    std::string name;
    Strs priors, somewhere;
};

// Names the row when a case fails.
void PrintTo(const PriorsCase& c, std::ostream* os) { *os << c.what; }

class Getpriors : public ::testing::TestWithParam<PriorsCase> {};

TEST_P(Getpriors, BuildsAnAdHocRootConfiguration) {
    const auto& c = GetParam();
    ScriptedInput in(c.input);
    std::ostringstream out;
    // PRE-A and PRE-B are not in cfgTable(), so the accepted names come from hp.preuniverse
    // without a catalogue lookup.
    SchemaDef s = getpriors(dialogHp(std::nullopt, {plain("PRE-A", 0), plain("PRE-B", 0)}), cfgTable(), in, out);
    EXPECT_EQ(s.schname, c.name);
    EXPECT_FALSE(s.sschname);
    EXPECT_EQ(s.schpriors, c.priors);
    EXPECT_EQ(s.schsomewhere, c.somewhere);
    EXPECT_TRUE(s.schblocks.empty() && s.schcourses.empty() && s.schtotals.empty() && s.schnowhere.empty() &&
                s.schpriority.empty());
}

// Each script answers PRE-A, then PRE-B, then lists credit courses up to an empty line and
// required courses up to another. In "n\nno\n\n\n" both offers are refused and both lists end at
// once. An answer accepts when it is empty or starts with a small y, so "yes" works but "Y" and "
// y" do not. Repeated required courses are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, Getpriors,
    ::testing::Values(PriorsCase{"nothing", "n\nno\n\n\n", "no particular requirements", {}, {}},
                      PriorsCase{"empty and y accept", "\nyes\n\n\n", "user-provided requirements",
                                 {"PRE-A", "PRE-B"}, {}},
                      PriorsCase{"Y and blank-y refuse", "Y\n y\n\n\n", "no particular requirements", {}, {}},
                      PriorsCase{"one pre-university entry", "y\nn\n\n\n", "user-provided requirements", {"PRE-A"}, {}},
                      PriorsCase{"only required courses", "n\nn\n\nC2\nC2\n\n", "user-provided requirements", {},
                                 {"C2", "C2"}},
                      PriorsCase{"same course in both lists", "n\nn\nC1\n\nC1\n\n", "user-provided requirements",
                                 {"C1"}, {"C1"}}));

TEST(Getpriors, ScreenShowsHeadersPromptsAndRefusals) {
    // Yes takes PRE-A and Y refuses PRE-B. C1 is accepted, PUB is a set and " c1" keeps its blank,
    // so both are refused and asked again; the empty line then ends the first list after four
    // prompts. C2 twice and an empty line make three prompts for the second.
    ScriptedInput in("yes\nY\nC1\nPUB\n c1\n\nC2\nC2\n\n");
    std::ostringstream out;
    SchemaDef s = getpriors(dialogHp(std::nullopt, {plain("PRE-A", 0), plain("PRE-B", 0)}), cfgTable(), in, out);
    EXPECT_EQ(out.str(), kHead1 + preQ("PRE-A") + preQ("PRE-B") + kHead2 + kCreditPrompt + kCreditPrompt +
                             "undefined course name in prior study - try again: PUB\n" + kCreditPrompt +
                             "undefined course name in prior study - try again:  c1\n" + kCreditPrompt + kHead3 +
                             kRequiredPrompt + kRequiredPrompt + kRequiredPrompt);
    EXPECT_EQ(s.schpriors, (Strs{"PRE-A", "C1"}));
    EXPECT_EQ(s.schsomewhere, (Strs{"C2", "C2"}));
}

TEST(Getpriors, RequiredLoopRefusesSetsAndUnknownNames) {
    ScriptedInput in("HID\nZZ\n\n");
    std::ostringstream out;
    // getswhrs is called directly, so the heading kHead3 is missing from the screen: getpriors
    // writes it.
    EXPECT_TRUE(getswhrs(cfgTable(), in, out).empty());
    EXPECT_EQ(out.str(), kRequiredPrompt + "undefined course name in required study - try again: HID\n" +
                             kRequiredPrompt + "undefined course name in required study - try again: ZZ\n" +
                             kRequiredPrompt);
}

TEST(Getpriors, EmptyPreuniverseAsksNothing) {
    // With no pre-university courses to offer, the two empty lines go straight to the two course
    // lists.
    ScriptedInput in("\n\n");
    std::ostringstream out;
    getpriors(dialogHp(std::nullopt), cfgTable(), in, out);
    EXPECT_EQ(out.str(), kHead1 + kHead2 + kCreditPrompt + kHead3 + kRequiredPrompt);
}

TEST(Getpriors, EndOfInputAtTheLastQuestionReturnsNothing) {
    // Accepts PRE-A, enters C1, ends that list and enters C2, but the line that would end the
    // second list is missing. The exception discards the answers already given.
    ScriptedInput in("\nC1\n\nC2\n");
    std::ostringstream out;
    EXPECT_THROW(getpriors(dialogHp(std::nullopt, {plain("PRE-A", 0)}), cfgTable(), in, out), EndOfInput);
}

// ---- schemadialog -------------------------------------------------------------------------

struct ChoiceCase {
    const char* what;
    // Without a value there is no default to fall back on, and an empty answer repeats the
    // question.
    std::optional<std::string> defname;
    std::optional<Strs> exclusives;
    std::string input;
    GotSchema::Kind kind;
    std::string chosen;  // the configuration's name, or the GotErr message
};

// Names the row when a case fails.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class Schemadialog : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Schemadialog, InterpretsTheAnswer) {
    const auto& c = GetParam();
    ScriptedInput in(c.input);
    std::ostringstream out;
    auto [got, schema] = schemadialog(dialogHp(c.exclusives), cfgTable(), c.defname, kList, in, out);
    // A wrong kind must stop the test here, because the kind decides whether chosen is compared
    // with a schema's name or with the message.
    ASSERT_EQ(got.kind, c.kind);
    if (got.kind == GotSchema::GotOK) {
        ASSERT_TRUE(schema);
        EXPECT_EQ(schema->schname, c.chosen);
    } else {
        EXPECT_FALSE(schema);
        EXPECT_EQ(got.message, c.chosen);
    }
}

// The default is taken even when the exclusives do not list it. Names must match exactly, with
// case, tabs and trailing blanks counting. A leading blank starts the prior-study questions
// whatever follows it, so " A" does not choose A, and this works even when no name is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Schemadialog,
    ::testing::Values(
        ChoiceCase{"default", "A", Strs{"B"}, "\n", GotSchema::GotOK, "A"},
        ChoiceCase{"visible name", "A", Strs{"A", "B"}, "B\n", GotSchema::GotOK, "B"},
        ChoiceCase{"name not visible", "A", Strs{"A", "B"}, "C\n", GotSchema::GotErr, "unknown Configuration \"C\""},
        ChoiceCase{"other case", "A", Strs{"A", "B"}, "b\n", GotSchema::GotErr, "unknown Configuration \"b\""},
        ChoiceCase{"trailing blank kept", "A", Strs{"A", "B"}, "B \n", GotSchema::GotErr,
                   "unknown Configuration \"B \""},
        ChoiceCase{"tab is a name", "A", Strs{"A"}, "\tA\n", GotSchema::GotErr, "unknown Configuration \"\tA\""},
        ChoiceCase{"blank runs the prior-study dialog", "A", Strs{"A"}, " A\n\n\n", GotSchema::GotOK,
                   "no particular requirements"},
        ChoiceCase{"exclusives empty: names refused", "A", Strs{}, "A\n", GotSchema::GotErr,
                   "unknown Configuration \"A\""},
        ChoiceCase{"exclusives empty: blank still fine", std::nullopt, Strs{}, "  \n\nC1\n\n", GotSchema::GotOK,
                   "user-provided requirements"},
        ChoiceCase{"no default: empty lines ask again", std::nullopt, Strs{"C"}, "\n\n\nC\n", GotSchema::GotOK, "C"}));

TEST(Schemadialog, WithoutDefaultEveryEmptyAnswerRepeatsTheQuestion) {
    ScriptedInput in("\n\n\nB\n");
    std::ostringstream out;
    schemadialog(dialogHp(Strs{"B"}), cfgTable(), std::nullopt, kList, in, out);
    // Three empty answers and then B make four questions.
    EXPECT_EQ(out.str(), kNoDefault + kNoDefault + kNoDefault + kNoDefault);
}

TEST(Schemadialog, PromptWithDefaultAndNothingElseWrittenForARefusal) {
    ScriptedInput in("Q\n");
    std::ostringstream out;
    schemadialog(dialogHp(Strs{"A"}), cfgTable(), std::string("A"), kList, in, out);
    // The refusal travels only in the returned message; nothing about it is written to the screen.
    EXPECT_EQ(out.str(), kChooseDefault);
}

TEST(Schemadialog, TheDefaultIsShownAsItIs) {
    ScriptedInput in("\n");
    std::ostringstream out;
    std::vector<SchemaDef> list{root("a\"b")};
    // The quote inside the name is shown without an escape. Taking the default does not need the
    // exclusives, which are absent here.
    auto [got, schema] = schemadialog(dialogHp(std::nullopt), cfgTable(), std::string("a\"b"), list, in, out);
    EXPECT_EQ(got.kind, GotSchema::GotOK);
    EXPECT_NE(out.str().find("(newline for default \"a\"b\"; "), std::string::npos);
}

TEST(Schemadialog, InconsistenciesStopTheRun) {
    // Returns the text of the Fatal, or "no failure" when the dialog comes back normally, so that
    // one table of calls can cover both.
    auto stopText = [](std::optional<std::string> defname, std::optional<Strs> exclusives, std::string input) {
        ScriptedInput in(std::move(input));
        std::ostringstream out;
        try {
            schemadialog(dialogHp(std::move(exclusives)), cfgTable(), defname, kList, in, out);
        } catch (const Fatal& f) {
            return std::string(f.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(stopText("Z", Strs{"A"}, "\n"), "can't find default configuration: Z");
    // A default missing from the list matters only when the empty answer asks for it; naming A
    // works.
    EXPECT_EQ(stopText("Z", Strs{"A"}, "A\n"), "no failure");
    EXPECT_EQ(stopText("A", std::nullopt, "B\n"), "exclusives hp Nothing in schemadialog");
    // Q is allowed by the exclusives but absent from the list. That contradiction is a Fatal,
    // while a name the exclusives do not allow is an ordinary GotErr.
    EXPECT_EQ(stopText("A", Strs{"Q"}, "Q\n"), "can't find configuration \"Q\" in schemadialog");
}

TEST(Schemadialog, TheFirstOfTwoEqualNamesIsChosen) {
    std::vector<SchemaDef> list{root("B"), root("B")};
    // Marks the first entry, as the two are otherwise equal.
    list[0].schpriors = {"first"};
    ScriptedInput in("B\n");
    std::ostringstream out;
    auto [got, schema] = schemadialog(dialogHp(Strs{"B"}), cfgTable(), std::nullopt, list, in, out);
    ASSERT_TRUE(schema);
    EXPECT_EQ(schema->schpriors, Strs{"first"});
}

// ---- getschema ----------------------------------------------------------------------------

struct Obtain {
    Obtained got;
    std::string screen;
};

// Runs getschema on a script and keeps the screen text beside the result. PowerUser is on in each
// call, so that it can be found again in the report.
Obtain obtain(const HP& hp, const std::optional<std::string>& defname, const std::vector<SchemaDef>& list,
           std::string input) {
    ScriptedInput in(std::move(input));
    std::ostringstream out;
    Obtained o = getschema(hp, OptionSet{Options::PowerUser}, cfgTable(), defname, list, in, out);
    return {std::move(o), out.str()};
}

TEST(Getschema, TheDefaultComesBackResolvedWithItsReport) {
    SchemaDef p = root("P");
    p.schpriors = {"C1"};
    SchemaDef k = child("K", "P");
    k.schsomewhere = {"C2"};
    HP hp = dialogHp(Strs{"K", "P"});
    hp.setlims = {{"PUB", {}, 1, kNoUpperLimit}};
    Obtain r = obtain(hp, std::string("K"), {k, p}, "\n");
    ASSERT_EQ(r.got.got.kind, GotSchema::GotOK);
    EXPECT_EQ(r.screen, "\nChoose a Study Plan Configuration (newline for default \"K\"; "
                                                      "enter name of other schema to use; space for no schema;  CTRL-C "
                                                      "to abort)? ");
    ASSERT_TRUE(r.got.schema && r.got.report);
    // The result combines three sources: the prior C1 comes from the parent P, C2 from K itself
    // and the PUB limit from hp.setlims, where kNoUpperLimit shows as Nothing.
    EXPECT_EQ(showSchemaDef(*r.got.schema),
              "(\"K\",Just (Just \"P\"),[\"C1\"],[],[],[(\"PUB\",1,Nothing)],[\"C2\"],[],[])");
    EXPECT_EQ(showSchemaDef(r.got.report->schema), showSchemaDef(*r.got.schema));
    EXPECT_EQ(r.got.report->defname, std::optional<std::string>("K"));
    EXPECT_TRUE(r.got.report->opts(Options::PowerUser));
}

TEST(Getschema, ABlankAnswerResolvesTheAdHocConfigurationAsARoot) {
    HP hp = dialogHp(Strs{"A"});
    hp.setlims = {{"PUB", {}, 2, 9}};
    // The blank asks for the prior-study questions, C1 is a credit course, and the two empty lines
    // end the two lists.
    Obtain r = obtain(hp, std::string("A"), kList, " \nC1\n\n\n");
    ASSERT_EQ(r.got.got.kind, GotSchema::GotOK);
    EXPECT_EQ(showSchemaDef(*r.got.schema),
              "(\"user-provided requirements\",Nothing,[\"C1\"],[],[],[(\"PUB\",2,Just 9)],[],[],[])");
    // The report keeps the default that was on offer, although the user did not choose it.
    EXPECT_EQ(r.got.report->defname, std::optional<std::string>("A"));
}

TEST(Getschema, EndOfInputDuringTheChoiceIsAbort) {
    // The input runs out at the choice, at the first course list and at the second course list;
    // each must give GotAbort without a schema or report.
    for (std::string input : {"", " \n", " \nC1\n\n"}) {
        Obtain r = obtain(dialogHp(Strs{"A"}), std::string("A"), kList, input);
        EXPECT_EQ(r.got.got.kind, GotSchema::GotAbort) << input;
        EXPECT_FALSE(r.got.schema || r.got.report);
    }
}

TEST(Getschema, RefusalsAndResolutionFailuresAreErrors) {
    Obtain refused = obtain(dialogHp(Strs{"A"}), std::string("A"), kList, "B\n");
    EXPECT_EQ(refused.got.got.kind, GotSchema::GotErr);
    EXPECT_EQ(refused.got.got.message, "unknown Configuration \"B\"");
    EXPECT_FALSE(refused.got.schema || refused.got.report);

    SchemaDef p = root("P");
    // K is found, but it gives the block PUB 4 credits where its parent P gives 5. The failure
    // comes from resolving the schema and is returned as GotErr, not thrown.
    p.schblocks = {{"PUB", 5, {}}};
    SchemaDef k = child("K", "P");
    k.schblocks = {{"PUB", 4, {}}};
    Obtain bad = obtain(dialogHp(Strs{"K"}), std::nullopt, {k, p}, "K\n");
    EXPECT_EQ(bad.got.got.kind, GotSchema::GotErr);
    EXPECT_EQ(bad.got.got.message, "block credit for set: PUB less in schema K than in superschema P");
}

TEST(Getschema, AnEmptyListAsksForPriorStudyAtOnce) {
    HP hp = dialogHp(std::nullopt);
    hp.setlims = {{"PUB", {}, 3, kNoUpperLimit}};
    // With an empty list there is nothing to choose, so the default A is ignored and left out of
    // the report. The limits from hp.setlims are still applied.
    Obtain r = obtain(hp, std::string("A"), {}, "\n\n");
    ASSERT_EQ(r.got.got.kind, GotSchema::GotOK);
    EXPECT_EQ(r.screen, "\nNo Named Study Plan Configuration visible for this program\n" + kHead1 + kHead2 +
                            kCreditPrompt + kHead3 + kRequiredPrompt);
    EXPECT_EQ(showSchemaDef(*r.got.schema),
              "(\"no particular requirements\",Nothing,[],[],[],[(\"PUB\",3,Nothing)],[],[],[])");
    EXPECT_FALSE(r.got.report->defname);
}

TEST(Getschema, EndOfInputWithAnEmptyListIsNoAbort) {
    // Input ends after C1. Unlike the choice among named configurations, this path lets the
    // failure out instead of turning it into GotAbort.
    EXPECT_THROW(obtain(dialogHp(std::nullopt), std::nullopt, {}, "C1\n"), IoFailure);
}

TEST(Getschema, OtherFailuresPassThrough) {
    // The Fatal comes from the absent exclusives when the name A is typed. getschema does not turn
    // it into a GotErr, so callers have to expect it.
    EXPECT_THROW(obtain(dialogHp(std::nullopt), std::nullopt, kList, "A\n"), Fatal);
}

}  // namespace
}  // namespace vt
