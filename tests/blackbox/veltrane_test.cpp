// The built program driven through a terminal as a user would: typed lines, CTRL-C, the end of
// input, and the exit status and terminal mode it leaves behind.
#include <gtest/gtest.h>

#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "blackbox/pty_session.h"

namespace vt {
namespace {

using vt::test::PtySession;

// The terminal turns every line end the program writes into CR LF, and echoes what is typed.
std::string crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

class Veltrane : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vt-blackbox-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<PtySession> start(const std::vector<std::string>& args) {
        return std::make_unique<PtySession>(VELTRANE_BINARY, args, dir_.string());
    }
    void writeScript(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // Waits for the text (line ends as the terminal shows them); on failure shows what came.
    static void expectShown(PtySession& s, const std::string& text) {
        ASSERT_TRUE(s.waitFor(crlf(text))) << "waiting for:\n" << text << "\ngot:\n" << s.outputAfterCursor();
    }
    static bool terminalRestored(PtySession& s) {
        struct termios t;
        if (::tcgetattr(s.masterFd(), &t) != 0) return false;
        return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }

    std::filesystem::path dir_;
};

const std::string kValidity = "Applicable to study plans with start dates: (from 2020/s1) (until: anytime)\n";
const std::string kScriptPrompt =
    "default user config. script: veltrane.dds - newline to accept, or new config. filename: ";
const std::string kChoose =
    "Choose a Study Plan Configuration (newline for default \"mathsB\"; enter name of other schema to use; space for "
    "no schema;  CTRL-C to abort)? ";
const std::string kReload =
    "\n... again? (reload user schemata) - enter newline when ready to continue, else abort with CTRL-C";

TEST_F(Veltrane, WithoutArgumentsSixDialogsThenEachPresetReachesItsFirstPlanAndKEnds) {
    for (const std::string preset : {"", "mathsBonly", "mathsBC", "CS"}) {
        SCOPED_TRACE(preset);
        auto s = start({});
        expectShown(*s, kValidity + "\n" + kScriptPrompt);
        s->write("\r");
        expectShown(*s, "default start term: s1 - newline to accept, or new start term from [\"s1\",\"s2\"]: ");
        s->write("\r");
        expectShown(*s, "default start year: ");
        s->write("2024\r");
        expectShown(*s, "default max duration (terms): Nothing - newline to accept, or new duration: ");
        s->write("\r");
        expectShown(*s, "default minimum credit per term/semester: 6 - newline to accept, else enter new min. credit: ");
        s->write("\r");
        expectShown(*s,
                    "default credit threshold per term/semester: 6 - newline to accept, else enter new min. credit: ");
        s->write("\r");
        expectShown(*s, kChoose);
        s->write(preset + "\r");
        expectShown(*s, "\nGenerating study plans from year: 2024 study term: \"s1\"\n\n");
        expectShown(*s, "Configuration ... " + (preset.empty() ? std::string("mathsB") : preset) + "\n");
        expectShown(*s, "windows mode - enter newline when ready to proceed");
        s->write("\r");
        expectShown(*s, "Starting ...");
        // the first plan's first term, then the navigator's question; k ends the program
        ASSERT_TRUE(s->waitFor(crlf("\n\n2024/s1: ["), std::chrono::seconds(60))) << s->outputAfterCursor();
        expectShown(*s, "\nNext? ");
        s->write("k");
        expectShown(*s, "... kill ...");
        auto st = s->wait();
        EXPECT_TRUE(st.exitedWith(0)) << st.describe();
        EXPECT_EQ(s->output().find("Stop:"), std::string::npos);
        EXPECT_TRUE(terminalRestored(*s));
    }
}

TEST_F(Veltrane, AScriptWithASyntaxErrorIsReportedAndReadAgainAfterThePrompt) {
    writeScript("plan.dds", "#newschema mine\n#block\n");
    auto s = start({"-c", "plan.dds"});
    expectShown(*s, kValidity + "\n\nProblem processing schema script: fatal parse error: \"plan.dds\"; line: 3\n\n" +
                        kReload);
    writeScript("plan.dds", "#newschema mine #priors MathsB\n");
    s->write("\r");
    expectShown(*s, "\n" + kChoose);
    s->write("nosuch\r");
    expectShown(*s, "unknown Configuration \"nosuch\"\n" + kReload);
    s->sendCtrlC();
    expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
    s->write("\r");
    EXPECT_TRUE(s->wait().exitedWith(1));
}

TEST_F(Veltrane, BadOptionValuesAreAskedForAndABadCommandLineStops) {
    {
        auto s = start({"-c", "-zabc", "-ts3"});
        expectShown(*s, kValidity + "\nuser's -t<start term> not recognised\ndefault start term: s1");
        s->write("s2\r");
        expectShown(*s, "syntax error in -z argument\n"
                        "default credit threshold per term/semester: 6 - newline to accept, else enter new min. credit: ");
        s->write("1.5\r");
        expectShown(*s, "syntax error in user's credit threshold\ndefault credit threshold per term/semester: 6");
        s->write("\r");
        expectShown(*s, kChoose);
        s->write("\x04");  // the end of input while a configuration is chosen ends the run quietly
        auto st = s->wait();
        EXPECT_TRUE(st.exitedWith(0)) << st.describe();
        EXPECT_EQ(s->output().find("Stop:"), std::string::npos);
    }
    {
        auto s = start({"-q"});
        expectShown(*s, kValidity + "\n\nStop: unknown option in command line arguments: -q\nenter newline to quit\n");
        s->write("\r");
        EXPECT_TRUE(s->wait().exitedWith(1));
    }
}

TEST_F(Veltrane, EndOfInputAtAPromptStopsWithStatusOne) {
    auto s = start({});
    expectShown(*s, kScriptPrompt);
    s->write("\x04");
    expectShown(*s, "\n\nStop: standard input: reading a line: end of input\nenter newline to quit\n");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_NE(s->output().find("veltrane: standard input: reading a line: end of input"), std::string::npos);
    EXPECT_TRUE(terminalRestored(*s));
}

TEST_F(Veltrane, CtrlCAtAPromptStopsAndCtrlCDuringTheStopEndsWith252) {
    auto s = start({"-p"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->sendCtrlC();
    expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
    s->sendSigint();
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(252)) << st.describe();
    EXPECT_TRUE(terminalRestored(*s));
}


TEST_F(Veltrane, CtrlCWhileTheProgramStartsStopsAtTheFirstQuestion) {
    // Sent as soon as the banner shows, while the degree program's data is still being built.
    auto s = start({"-c", "-y2024"});
    ASSERT_TRUE(s->waitFor("Student Veltrane"));
    s->sendSigint();
    expectShown(*s, kChoose + "\n\nStop: user interrupt\nenter newline to quit\n");
    s->write("\r");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_TRUE(terminalRestored(*s));
}

// ---- the information-only run -------------------------------------------------------------------

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kReportQuestion = "replace default report file name (";

TEST_F(Veltrane, HelpIsShownBeforeTheConfigurationIsChosen) {
    auto s = start({"-h"});  // an argument given: no start-up dialogs
    expectShown(*s, kValidity + "\n\nOptions arguments:\n\t-c console mode\n");
    expectShown(*s, "\nNavigation commands:\n2 - move down\n");
    expectShown(*s, "h - this message\nCTRL-C - to interrupt an apparently fruitless search\n\n" + kChoose);
    s->write("\x04");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
    EXPECT_TRUE(terminalRestored(*s));
}

TEST_F(Veltrane, InformationOnlyRunLeavesAWholeReportFileAndNeverReplacesOne) {
    const std::vector<std::string> sections = {
        "Options arguments:\n",
        "Navigation commands:\n",
        "Options settings:\n",
        "Study plan parameters:\n",
        "DEFAULT CONFIGURATION: mathsB\n",
        "PRESET CONFIGURATIONS:\n",
        "PUBLIC SET VALUES:\n",
        "UNIVERSE OF COURSE UNIT/MODULE NAMES\n",
        "COURSE/UNIT RELATIONSHIP SUMMARY\n",
        "REPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\n",
    };
    // The second run is offered, and writes, the next free name: the first report stays as it was.
    const std::vector<std::string> names = {"veltrane.txt", "veltrane(1).txt"};
    std::string first;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto s = start({"-i"});
        expectShown(*s, kValidity + "\n" + kReportQuestion + name + ": enter new name; or newline to retain)? ");
        s->write("\r");
        auto st = s->wait();
        EXPECT_TRUE(st.exitedWith(0)) << st.describe();
        EXPECT_EQ(s->output().find("Stop:"), std::string::npos);
        EXPECT_TRUE(terminalRestored(*s));

        const std::string report = readFile(dir_ / name);
        const std::string quotedName = std::regex_replace(name, std::regex(R"([().])"), R"(\$&)");
        const std::regex header("^Saving info-only report to: " + quotedName +
                                "\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d+ UTC\n\n"
                                "==========================================\n\n");
        EXPECT_TRUE(std::regex_search(report, header)) << report.substr(0, 200);
        std::size_t at = 0;
        for (const std::string& section : sections) {
            std::size_t found = report.find(section, at);
            ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << section;
            at = found + section.size();
        }
        // Closed with all its text: the last section is there to its end.
        EXPECT_NE(report.find("Warning ... unprioritised Pre/Comp for priority course/unit: MAQV1120 ... Prereqs: "
                              "[MAQV1110]\n",
                              at),
                  std::string::npos);
        if (first.empty()) first = report;
    }
    EXPECT_EQ(readFile(dir_ / names[0]), first);
}

TEST_F(Veltrane, InformationOnlyRunWithAPowerUserScriptThatDoesNotParseKeepsTheReportAndFails) {
    writeScript("veltrane.dds", "#newschema mine\n#block\n");
    auto s = start({"-i", "-p"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->write("\r");
    expectShown(*s, kReportQuestion);
    s->write("mine.txt\r");
    expectShown(*s, "\nProblem processing schema script: fatal parse error: \"veltrane.dds\"; line: 3\n");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_TRUE(terminalRestored(*s));
    const std::string report = readFile(dir_ / "mine.txt");
    EXPECT_EQ(report.rfind("Saving info-only report to: mine.txt\n", 0), 0u) << report.substr(0, 100);
    const std::string tail = "\nPRESET CONFIGURATIONS:\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// ---- report-file names that cannot be created -------------------------------------------------

// Typed at a report-file question: each answer, and the line the program answers it with before
// it asks the same question again. The terminal shows a typed NUL (CTRL-@) as "^@".
struct Refusal {
    std::string typed, reason;
};
const std::vector<Refusal> kRefusals = {
    {"missing/x.txt", "missing/x.txt: No such file or directory"},
    // "sub" exists: once this hung, numbering after the NUL the system never saw
    {std::string("sub\0.txt", 8), "sub^@.txt: a file name cannot hold a NUL byte (CTRL-@)"},
    {"dir/", "dir/: Is a directory"},
    {".", ".: Is a directory"},
    {"dir", "dir: Is a directory"},
    {"sub/x", "sub/x: Not a directory"},
    {"sub/", "sub/: Not a directory"},  // a plain file's name with a slash names no folder
    {std::string(300, 'n'), std::string(300, 'n') + ": File name too long"},
};

class ReportNames : public Veltrane {
protected:
    void SetUp() override {
        Veltrane::SetUp();
        std::ofstream(dir_ / "sub") << "keep";
        std::filesystem::create_directory(dir_ / "dir");
    }
    // Types every refused answer and checks the reason and the question that follow it.
    void refuseAll(PtySession& s, const std::string& question) {
        for (const Refusal& r : kRefusals) {
            SCOPED_TRACE(r.reason);
            s.write(r.typed + "\r");
            expectShown(s, r.reason + "\n" + question);
        }
    }
    void expectUntouched() {
        EXPECT_EQ(readFile(dir_ / "sub"), "keep");
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "dir"));
    }
};

TEST_F(ReportNames, TheNavigatorAsksAgainAndTheWalkGoesOnWhereItWas) {
    auto s = start({"-c", "-y2024"});
    expectShown(*s, kChoose);
    s->write("\r");
    const std::string first = "\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ";
    expectShown(*s, "Starting ..." + first);
    s->write("6");
    const std::string second = "\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120] = #8\n[more below]\n\nNext? ";
    expectShown(*s, "... after ... " + second);
    s->write("f");
    const std::string question =
        "replace default study plan report file name (veltrane.txt: enter new name; or newline to retain)? ";
    expectShown(*s, "... " + question);
    refuseAll(*s, question);
    s->write("plans.txt\r");
    expectShown(*s, "printing plan to plans.txt ...... done" + second);
    s->write("4");
    expectShown(*s, "... before ..." + first);
    s->write("k");
    expectShown(*s, "... kill ...");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
    EXPECT_TRUE(terminalRestored(*s));
    EXPECT_NE(readFile(dir_ / "plans.txt").find("Plan:\n-----\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120]"),
              std::string::npos);
    expectUntouched();
}

TEST_F(ReportNames, TheInformationOnlyRunAsksAgainAndWritesItsReport) {
    auto s = start({"-i"});
    const std::string question = kReportQuestion + "veltrane.txt: enter new name; or newline to retain)? ";
    expectShown(*s, question);
    refuseAll(*s, question);
    s->write("\r");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
    EXPECT_EQ(s->output().find("Stop:"), std::string::npos);
    EXPECT_EQ(readFile(dir_ / "veltrane.txt").rfind("Saving info-only report to: veltrane.txt\n", 0), 0u);
    expectUntouched();
}

// ---- the plan navigator's node kinds, searches and interrupts ---------------------------------

// A prior study that is a whole plan: the only "plan" left is the end node alone at the top.
const std::string kWholePlanScript =
    "#newschema done #priors MathsB MAQV1120 MAQV1130 CSYV1110 DSCR1110 MAQV1170 CALV2110 SFTQ2120 CSYV2110 "
    "CSYV2120 CGRF2110 CALV3110 CALV3120 LOGQ1110 CSYV2130 DSCR3130 CGRF3110 CALV3140 CALV3130 CALV3150 CSYV3110 "
    "CALV4120 CGRF3120 DSCR2110 LOGQ2110\n";

TEST_F(Veltrane, EndNodeOfAPlanThatNeedsNoTerm) {
    writeScript("done.dds", kWholePlanScript);
    auto s = start({"-c", "done.dds"});
    expectShown(*s, kChoose);
    s->write("done\r");
    expectShown(*s, "Starting ...\n\nComplete: #48 total (incl. any prior study)\nfrom course/unit sets:\n");
    expectShown(*s, "Next? ");
    s->write("6");
    expectShown(*s, "... ... after ... NO MORE - that was the end - redisplaying ...\n\nComplete: #48 total");
    expectShown(*s, "Next? ");
    s->write("5");
    expectShown(*s, "... ... redisplaying ...End: 48 [(\"electives\",4,[\"MAQV1120\",\"DSCR1110\"]),");
    expectShown(*s, "Next? ");
    s->write("k");
    expectShown(*s, "... ... kill ...");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
}

TEST_F(Veltrane, BadNodeInDebugMode) {
    // With no term allowed, the only branch is abandoned; debug mode shows it.
    auto s = start({"-c", "-g", "-y112", "-d0"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ...\nBadPlant duration limit exceeded in g1plantsH\n\nNext? ");
    s->write("2");
    expectShown(*s, "... below ... NO MORE - that BadPlant was the bottom - redisplaying ...\n"
                    "BadPlant duration limit exceeded in g1plantsH\n\nNext? ");
    s->write("9");
    expectShown(*s, "... surging right for next smallest ... surge right target not exists! ... redisplaying ...\n"
                    "BadPlant duration limit exceeded in g1plantsH\n\nNext? ");
    s->write("q");
    expectShown(*s, "... quit ..." + kReload);
}

TEST_F(Veltrane, SuspendedNodeMoveRightInterruptedAndRetry) {
    // Debug mode, start year 112: the plans unvalidated, shown as they are generated.
    auto s = start({"-c", "-g", "-y112"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ...");
    expectShown(*s, "112/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ");
    // Nothing inside the walk takes this one: the walk starts again at the first plan, suspended.
    s->sendSigint();
    const std::string suspendedFirst = "\n112/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\nSUSPENDED\nNext? ";
    expectShown(*s, " search for initial valid study plan suspended ...\nmessage: ");  // debug mode shows it
    expectShown(*s, suspendedFirst);
    s->write("6");
    expectShown(*s, "... after ...");
    expectShown(*s, "112/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120] = #8\n[more below]\n\nNext? ");
    // At the plan the move reached, nothing nearer takes it: back at the suspended node.
    s->sendSigint();
    expectShown(*s, " suspending search for any more to right\nmessage: ");
    expectShown(*s, suspendedFirst);
    s->write("r");
    expectShown(*s, "... retry suspension ...\nmessage: ");
    expectShown(*s, "\n112/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ");
    s->write("k");
    expectShown(*s, "... kill ...");
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_TRUE(terminalRestored(*s));
}

TEST_F(Veltrane, SearchesAtTheTopOfAPreset) {
    auto s = start({"-c", "-y2024"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ...\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ");
    s->write("/");
    expectShown(*s, "... search right (no default set yet) for (newline terminates):");
    s->write("BIOQ\r");
    expectShown(*s, "searching right for BIOQ ... found ...!\n\n2024/s1: ");
    ASSERT_TRUE(s->waitFor("BIOQ"));
    expectShown(*s, "\n[more below]\n\nNext? ");
    s->write("\\");
    expectShown(*s, "... search left (default \"BIOQ\") for (newline terminates):");
    s->write("DSCR1110\r");
    expectShown(*s, "searching left for DSCR1110 ... found ...\n\n"
                    "2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ");
    s->write("q");
    expectShown(*s, "... quit ..." + kReload);
}

TEST_F(Veltrane, APowerUserLimitTheDegreeRuleForbidsEndsTheFirstSearchWithNoPlan) {
    // The degree's rule allows at most 12 credit outside the degree's own courses.
    writeScript("u.dds", "#schema nonBC14 #extends mathsB #totalfrom nonBCompSc #atleast 14\n");
    auto s = start({"-c", "-p", "-y2024", "u.dds"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->write("\r");
    expectShown(*s, kChoose);
    s->write("nonBC14\r");
    expectShown(*s, "Configuration ... nonBC14\n");
    expectShown(*s, "Starting ... ... No complete study plans found!\n" + kReload);
    s->sendCtrlC();
    expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
    s->write("\r");
    EXPECT_TRUE(s->wait().exitedWith(1));
}

// Configurations without a plan, one of each kind: a minimum that the required courses could
// meet only counted twice, a range that no sum of its set's credits hits (partB's courses have 2
// credit each), too few terms of at most 8 credit for the degree's 48, a minimum that only the
// plan's structure shows out of reach (where the LOGQ courses can go, term by term), and limits
// under which no first term is left at all (generating finds that out only after seconds). The
// first search ends at once.
TEST_F(Veltrane, ConfigurationsWithoutAPlanEndTheFirstSearchWithNoPlan) {
    struct Case {
        std::vector<std::string> args;
        std::string script;  // none: the presets alone, the default chosen
    };
    const Case cases[] = {
        {{"-c", "-p", "-y2024", "u.dds"}, "#schema k #extends mathsBonly #totalfrom CALV #atleast 19\n"},
        {{"-c", "-p", "-y2024", "u.dds"}, "#schema k #extends mathsBC #totalfrom partB #atleast 7 #atmost 7\n"},
        {{"-c", "-y2024", "-d5"}, ""},
        {{"-c", "-p", "-y2024", "u.dds"}, "#schema k #extends mathsBC #totalfrom LOGQ #atleast 13\n"},
        {{"-c", "-p", "-y2024", "u.dds"},
         "#schema k #extends mathsBonly #totalfrom \"level 1\" #atmost 9 #totalfrom CDAT #atleast 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        if (!c.script.empty()) writeScript("u.dds", c.script);
        auto s = start(c.args);
        if (!c.script.empty()) {
            expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
            s->write("\r");
        }
        expectShown(*s, kChoose);
        s->write(c.script.empty() ? "\r" : "k\r");
        expectShown(*s, "Starting ... ... No complete study plans found!\n" + kReload);
        s->sendCtrlC();
        expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
        s->write("\r");
        EXPECT_TRUE(s->wait().exitedWith(1));
    }
}

// A power user's configuration whose plans are rare: with at least 21 credit of level 3 and above
// and at most 6 outside the degree's own courses, most first terms hold no plan, and the search
// with the credit bounds alone spends minutes below one of them. The first plan shows at once,
// and moving down walks it to its end.
TEST_F(Veltrane, AConfigurationWithRarePlansShowsItsFirstPlan) {
    writeScript("u.dds",
                "#schema k #extends mathsB #totalfrom \"level 3+\" #atleast 21 #totalfrom nonBCompSc #atmost 6\n");
    auto s = start({"-c", "-p", "-y2024", "u.dds"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->write("\r");
    expectShown(*s, kChoose);
    s->write("k\r");
    const std::vector<std::string> terms = {
        "2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [MAQV3160] = #8\n",
        "2024/s2: [MAQV1170] [CALV2110] [SFTQ2120] [CSYV2110] = #8\n",
        "2025/s1: [CSYV2120] [CGRF2110] [CALV3110] [CALV3120] = #8\n",
        "2025/s2: [LOGQ1110] [CSYV2130] [DSCR3130] [CGRF3110] = #8\n",
        "2026/s1: [CALV3140] [CALV3130] [CALV3150] [CSYV3110] = #8\n",
        "2026/s2: [CALV4120] [CGRF3120] [DSCR2110] [LOGQ2110] = #8\n",
    };
    expectShown(*s, "Starting ...\n\n" + terms[0] + "[more below]\n\nNext? ");
    std::string plan = terms[0];
    for (std::size_t t = 1; t < terms.size(); ++t) {
        SCOPED_TRACE(t);
        plan += terms[t];
        s->write("2");
        const bool last = t + 1 == terms.size();
        expectShown(*s, "down ...\n\n" + plan +
                            (last ? "\nComplete: #48 total (incl. any prior study)\n" : "[more below]\n\nNext? "));
        if (HasFatalFailure()) return;
    }
    expectShown(*s, "\nNext? ");
    s->write("k");
    expectShown(*s, "... kill ...");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
}

// A configuration with a first plan at once and many first terms without one (at least 16 CALV
// credit and at most 9 of level 1): moving right walks every first term that holds a plan, each
// shown in turn, the many between them passed over, to the right end. The press after the last
// one passes over the first terms to its right, which hold no plan, and shows it again; the next
// says there is no more.
TEST_F(Veltrane, MovingRightAcrossTheFirstTermsOfAConfigurationWithFewPlansReachesTheEnd) {
    writeScript("u.dds", "#schema k #extends mathsBC #totalfrom CALV #atleast 16 #totalfrom \"level 1\" #atmost 9\n");
    auto s = start({"-c", "-p", "-y2024", "u.dds"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->write("\r");
    expectShown(*s, kChoose);
    s->write("k\r");
    const std::string first = "\n\n2024/s1: [MAQV1130] [CSYV1110] [CGRF2110] [DSCR2110] = #8\n[more below]\n\nNext? ";
    const std::string last = "\n\n2024/s1: [MAQV2110] [MAQV3160] [SFTQ2110] = #6\n[more below]\n\nNext? ";
    expectShown(*s, "Starting ..." + first);
    // What each press of 6 shows after "after ... ", up to the next question.
    std::vector<std::string> shown = {crlf(first)};
    std::string end;
    const std::regex firstTerm(crlf("\n\n2024/s1: (\\[[^\\]]+\\] )+= #[0-9]+\n\\[more below\\]\n\nNext\\? "));
    for (int press = 0; press < 200 && end.empty(); ++press) {
        s->write("6");
        expectShown(*s, "after ... ");
        if (HasFatalFailure()) return;
        const std::size_t from = s->cursor();
        // (Under the sanitizers a press that passes many first terms without a plan takes seconds.)
        ASSERT_TRUE(s->waitFor(crlf("Next? "), std::chrono::seconds(60))) << s->outputAfterCursor();
        const std::string answer = s->output().substr(from, s->cursor() - from);
        if (answer.rfind("NO MORE", 0) == 0) {
            end = answer;
        } else {
            EXPECT_TRUE(std::regex_match(answer, firstTerm)) << "press " << press << ":\n" << answer;
            shown.push_back(answer);
        }
    }
    EXPECT_EQ(end, crlf("NO MORE - that was the end - redisplaying ..." + last));
    // 80 first terms hold a plan: each shown once, the last once more.
    ASSERT_EQ(shown.size(), 81u);
    EXPECT_EQ(shown[79], crlf(last));
    EXPECT_EQ(shown[80], crlf(last));
    std::vector<std::string> distinct(shown.begin(), shown.end() - 1);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "a first term shown twice";
    s->write("k");
    expectShown(*s, "... kill ...");
    auto st = s->wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
}

TEST_F(Veltrane, CtrlCDuringALongRightSearchShowsTheOriginalRow) {
    // At most six terms: most first-term alternatives have nothing below them, and producing the
    // next one that does takes long.
    auto s = start({"-c", "-y2024", "-d6"});
    expectShown(*s, kChoose);
    s->write("\r");
    const std::string first = "\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ";
    expectShown(*s, "Starting ..." + first);
    s->write("/");
    expectShown(*s, "... search right (no default set yet) for (newline terminates):");
    s->write("PHYQ\r");
    expectShown(*s, "searching right for PHYQ ... ");
    s->settle(std::chrono::milliseconds(500));
    ASSERT_EQ(s->outputAfterCursor(), "") << "the search ended too soon to be interrupted";
    s->sendSigint();
    expectShown(*s, "search for string \"PHYQ\" interrupted ... redisplaying original ..." + first);
    s->write("k");
    expectShown(*s, "... kill ...");
    EXPECT_TRUE(s->wait().exitedWith(0));
}

}  // namespace
}  // namespace vt
