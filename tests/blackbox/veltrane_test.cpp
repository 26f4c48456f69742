// The built program driven through a terminal as a user would: typed lines, CTRL-C, the end of
// input, and the exit status and terminal mode it leaves behind.
#include <gtest/gtest.h>

#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace vt
