// The information-only report file: its name and header, and the whole report of the built-in
// degree program as the driver's start-up writes it (help text, parameters report, sections).
#include "reports/inforun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "catalogue/fixtures.h"
#include "configuration/check.h"
#include "reports/help.h"
#include "reports/presets_report.h"
#include "report_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace vt::testing;

// Gives each test an empty folder of its own and helpers to write, read and compare files there.
// runInfo goes through the start-up in order and leaves a finished report behind; the tests then
// read it back, mostly without its first two lines, which change from run to run.
class InfoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders. Most tests depend on which file names are already taken, so a shared
        // folder would change the names they expect.
        dir_ = fs::temp_directory_path() /
               ("vt-info-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; an old veltrane.txt
        // would shift the default name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& content) const {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The question the dialogue asks when it offers `offered`.
    static std::string question(const std::string& offered) {
        return "replace default report file name (" + offered + ": enter new name; or newline to retain)? ";
    }

    // The driver's start-up in information-only mode: the file, the help text and the parameters
    // report (screen copies first), the sections. Gives the file's name and whether it completed.
    std::pair<std::string, bool> runInfo(const RunFacts& f, const std::string& answer, std::ostream& screen) {
        // An empty answer becomes a bare newline, which keeps the name offered.
        ScriptedInput in(answer + "\n");
        std::optional<NewFile> file = getinfohandle(f.opts, path("veltrane"), in, screen);
        EXPECT_TRUE(file.has_value());
        if (f.opts(Options::Help)) dhelp(screen);
        dhelp(*file->stream);
        if (f.opts(Options::Verbose)) outparams(screen, f);
        outparams(*file->stream, f);
        const bool complete = infosections(*file->stream, screen, f);
        // The name is copied out and the file object ends with this function, so callers read a
        // closed file.
        return {file->name, complete};
    }

    // The file's text after its first two lines (the name it was saved under and the time).
    static std::string afterStamp(const std::string& text) {
        // Finds the second newline and keeps what follows. The result starts with the blank line
        // of the header, which is the same in every run.
        std::size_t second = text.find('\n', text.find('\n') + 1);
        return text.substr(second + 1);
    }

    // The text with this test's folder shown as "<dir>/".
    std::string withoutDir(std::string text) const {
        const std::string dir = path("");
        // Each pass replaces one occurrence and searches again from the start. The loop ends
        // because "<dir>/" does not contain the folder's path.
        for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "<dir>/");
        return text;
    }

    fs::path dir_;
};

TEST_F(InfoRunTest, OutsideInformationOnlyModeNothingIsAskedOrCreated) {
    ScriptedInput in("typed\n");
    std::ostringstream screen;
    EXPECT_FALSE(getinfohandle({Options::Help, Options::Verbose, Options::PowerUser}, path("veltrane"), in, screen));
    EXPECT_EQ(screen.str(), "");
    // The typed line is still there, so the call took no input that a later question would need.
    EXPECT_EQ(in.remaining(), "typed\n");
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(InfoRunTest, TheDefaultSkipsTakenNamesAndTheHeaderNamesTheFile) {
    write("veltrane.txt", "keep");
    write("veltrane(1).txt", "keep too");
    ScriptedInput in("\n");
    std::ostringstream screen;
    std::string name;
    {
        std::optional<NewFile> file = getinfohandle({Options::InfoOnly}, path("veltrane"), in, screen);
        ASSERT_TRUE(file);
        name = file->name;
    }
    EXPECT_EQ(screen.str(), question(path("veltrane(2).txt")));
    EXPECT_EQ(name, path("veltrane(2).txt"));
    const std::string text = read(name);
    // The name goes into the pattern with its brackets, slashes, dots and hyphens escaped;
    // otherwise "(2)" would be taken as a group and not match. The time may have a fraction, but
    // one that does not end in zero.
    const std::regex header("Saving info-only report to: " + std::regex_replace(name, std::regex(R"([()/.\-])"), R"(\$&)") +
                            "\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(\\.\\d*[1-9])? [^\n]+\n\n={42}\n");
    // The whole file must match, so opening it writes the header and nothing more.
    EXPECT_TRUE(std::regex_match(text, header)) << text;
    EXPECT_EQ(read(path("veltrane.txt")), "keep");
    EXPECT_EQ(read(path("veltrane(1).txt")), "keep too");
}

TEST_F(InfoRunTest, AnAnswerIsUsedAsTypedAndNeverReplacesAFile) {
    write("notes", "old");
    write("a.b.txt", "old");
    struct Case {
        std::string answer, created;
    } cases[] = {{"notes", "notes(1)"}, {"a.b.txt", "a(1).b.txt"}, {"fresh", "fresh"}, {" ", " "}};
    for (const Case& c : cases) {
        ScriptedInput in(path(c.answer) + "\n");
        std::ostringstream screen;
        std::optional<NewFile> file = getinfohandle({Options::InfoOnly}, path("veltrane"), in, screen);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->name, path(c.created));
        // The default offered stays veltrane.txt each time, as no answer here takes that name.
        EXPECT_EQ(screen.str(), question(path("veltrane.txt")));
    }
    EXPECT_EQ(read(path("notes")), "old");
    EXPECT_EQ(read(path("a.b.txt")), "old");
    EXPECT_FALSE(fs::exists(path("veltrane.txt")));
}

// The end of input is not the same as an empty line: it does not accept the default but throws,
// before a file is made.
TEST_F(InfoRunTest, EndOfInputAtTheQuestionCreatesNothing) {
    ScriptedInput in("");
    std::ostringstream screen;
    EXPECT_THROW(getinfohandle({Options::InfoOnly}, path("veltrane"), in, screen), IoFailure);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(InfoRunTest, AFileThatCannotBeCreatedIsReportedAndAskedAgain) {
    const std::string missing = path("no such folder/report");
    // The first line names a folder that does not exist; the empty second line answers the
    // repeated question and takes the default.
    ScriptedInput in(missing + "\n\n");
    std::ostringstream screen;
    std::optional<NewFile> file = getinfohandle({Options::InfoOnly}, path("veltrane"), in, screen);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, path("veltrane.txt"));
    EXPECT_EQ(screen.str(), question(path("veltrane.txt")) + missing + ": No such file or directory\n" +
                                question(path("veltrane.txt")));
    // Asked again until the end of input, which stops the run as at every question.
    ScriptedInput none(missing + "\n");
    EXPECT_THROW(getinfohandle({Options::InfoOnly}, path("other"), none, screen), IoFailure);
}

// ---- the whole report of the built-in degree program ------------------------------------------

TEST_F(InfoRunTest, TheBuiltInProgramsReport) {
    FactsFor a;
    a.opts = {Options::Windows, Options::InfoOnly};
    std::ostringstream screen;
    auto [name, complete] = runInfo(builtinFacts(a), "", screen);
    EXPECT_TRUE(complete);
    // Without the help and verbose options the screen shows only the question; the help text and
    // parameters go to the file alone.
    EXPECT_EQ(screen.str(), question(path("veltrane.txt")));
    expectText("info_plain.txt", afterStamp(read(name)));
}

// -h and -v add screen copies; the file differs only by the verbose mode line.
TEST_F(InfoRunTest, HelpAndVerboseAddScreenCopies) {
    FactsFor a;
    a.opts = {Options::Windows, Options::InfoOnly};
    std::ostringstream plainScreen, screen;
    // The first run leaves veltrane.txt in the folder, so the second is offered veltrane(1).txt.
    // The names and times differ for that reason, and both texts are compared without them.
    const std::string plain = afterStamp(read(runInfo(builtinFacts(a), "", plainScreen).first));
    a.opts = {Options::Windows, Options::InfoOnly, Options::Help, Options::Verbose};
    const RunFacts f = builtinFacts(a);
    const std::string verbose = afterStamp(read(runInfo(f, "", screen).first));

    std::ostringstream help, params;
    dhelp(help);
    outparams(params, f);
    EXPECT_EQ(screen.str(), question(path("veltrane(1).txt")) + help.str() + params.str());
    std::string expected = plain;
    const std::string modeLine = "\t-i ... information-only mode\n";
    // The expected text is the plain report with one line put in straight after the
    // information-only mode line, so any other difference between the files fails the test.
    expected.insert(expected.find(modeLine) + modeLine.size(), "\t-v ... verbose mode\n");
    EXPECT_EQ(verbose, expected);
}

TEST_F(InfoRunTest, PowerUserAndDebugModes) {
    FactsFor a;
    a.opts = {Options::InfoOnly, Options::PowerUser, Options::Debug};
    // The script's path can show up in the output and holds this test's folder, which is why both
    // texts pass through withoutDir before they are compared with the stored ones.
    a.script = write("mine.dds",
                     "#newschema mine #priors MathsB CALV2110 #block partD 4 BIOQ1110\n"
                     "#schema later #extends CS #totalfrom electives #atleast 2 #atmost 10 "
                     "#priority CALV3110 #musthave CALV3120 #nowhere <CGRF> \"level 1\" CGRF3110\n");
    std::ostringstream screen;
    auto [name, complete] = runInfo(builtinFacts(a), "", screen);
    EXPECT_TRUE(complete);
    const std::string prompt = question(path("veltrane.txt"));
    // Must hold before the prompt is cut off below: on a shorter screen text, substr would throw
    // instead of giving a plain failure.
    ASSERT_TRUE(screen.str().starts_with(prompt));
    expectText("info_power_debug_screen.txt", withoutDir(screen.str().substr(prompt.size())));
    expectText("info_power_debug.txt", withoutDir(afterStamp(read(name))));
}

TEST_F(InfoRunTest, AScriptThatDoesNotParseEndsTheReport) {
    FactsFor a;
    a.opts = {Options::InfoOnly, Options::PowerUser};
    a.script = write("bad.dds", "#newschema fine\n#nonsense here\n");
    std::ostringstream screen;
    auto [name, complete] = runInfo(builtinFacts(a), "", screen);
    EXPECT_FALSE(complete);
    // The message goes to the screen, with the script's path and the line of the bad directive,
    // here the second. The file just stops after the heading of the section.
    EXPECT_EQ(screen.str(), question(path("veltrane.txt")) + "\nProblem processing schema script: fatal parse error: \"" +
                                a.script + "\"; line: 2\n\n");
    EXPECT_TRUE(read(name).ends_with("\n\nPRESET CONFIGURATIONS:\n"));
}

// A failure part way (here a limit that names a course) stops the run; the file keeps, closed,
// everything written before the failure.
TEST_F(InfoRunTest, AFailurePartWayLeavesTheTextBeforeItInTheClosedFile) {
    FactsFor a;
    a.opts = {Options::InfoOnly};
    RunFacts f = builtinFacts(a);
    // Added at the end, so the program's own limits are written first and the last of them, for
    // electives, is the last text in the file.
    f.builtin.setlims.push_back(SetLimit{"CALV2110", CourseSet{}, 0, 2});
    std::string name;
    {
        ScriptedInput in("\n");
        std::ostringstream screen;
        std::optional<NewFile> file = getinfohandle(f.opts, path("veltrane"), in, screen);
        name = file->name;
        dhelp(*file->stream);
        EXPECT_EQ(fatalText([&] { infosections(*file->stream, screen, f); }),
                  "found Course when looking for Set in lkustss: CALV2110");
    }
    // The line for electives has no newline yet when the lookup fails. Finding it here shows that
    // the text still reached the file when the stream was closed.
    EXPECT_TRUE(read(name).ends_with("... for set electives: lower = #0; upper = #12")) << read(name);
}

// ---- the preset configurations section with a user's script -------------------------------------

class PresetsTest : public InfoRunTest {
protected:
    // Writes the script to s.dds, replacing the one from the call before, and gives the text meant
    // for the file. The screen text and the result are handed back only to callers that pass a
    // place for them.
    std::string section(const OptionSet& opts, const std::string& script, std::string* screenText = nullptr,
                        bool* complete = nullptr) {
        std::ostringstream file, screen;
        const bool ok = outschemata(file, screen, vekSymtab(), vekSchemata(), vekParams(), vekParams(), opts,
                                    write("s.dds", script));
        if (screenText) *screenText = screen.str();
        if (complete) *complete = ok;
        return file.str();
    }
};

TEST_F(PresetsTest, OutsidePowerUserModeTheScriptIsNeverRead) {
    std::string screen;
    const std::string listed = section({}, "#nonsense\n", &screen);
    EXPECT_EQ(screen, "");
    // A script that does not parse and a good one give the same listing, and neither adds anything
    // to it.
    EXPECT_EQ(listed, section({}, "#newschema mine\n"));
    EXPECT_TRUE(listed.starts_with("\nPRESET CONFIGURATIONS:\nConfiguration ... mathsB\n"));
    EXPECT_TRUE(listed.ends_with("\n\n\n"));
}

TEST_F(PresetsTest, ProblemsAreWrittenInPlaceOfTheListing) {
    const OptionSet power{Options::PowerUser};
    // The name is already taken by a built-in configuration, so a script cannot redefine one.
    EXPECT_EQ(section(power, "#newschema mathsBC\n"),
              "\nPRESET CONFIGURATIONS:\nmultiple configurations named: mathsBC\n\n");
    // late does exist in the script, but after early: a configuration can extend only what is
    // defined before it.
    EXPECT_EQ(section(power, "#schema early #extends late\n#newschema late\n"),
              "\nPRESET CONFIGURATIONS:\nundefined superschema in schema: early\n\n");
    const std::string bad = "#newschema bad #priors NOSUCH\n";
    // The same definition built by hand, so that the expected message comes from checkschema
    // itself and its wording is not repeated here.
    SchemaDef badDef;
    badDef.schname = "bad";
    badDef.schpriors = {"NOSUCH"};
    EXPECT_EQ(section(power, bad), "\nPRESET CONFIGURATIONS:\n" + checkschema(vekSymtab(), power, badDef) + "\n\n");
    // c extends p but gives partD 2 credits where p blocks 4, and a lower figure than the
    // inherited one is refused.
    const std::string inheritance = section(power, "#newschema p #block partD 4\n#schema c #extends p #block partD 2\n");
    EXPECT_TRUE(inheritance.starts_with("\nPRESET CONFIGURATIONS:\nblock credit for set: partD less in schema c"))
        << inheritance;
    EXPECT_TRUE(inheritance.ends_with("\n\n"));
    // Four newlines are the blank first line, the heading, the problem and the blank last line, so
    // the problem takes a single line and no listing follows.
    EXPECT_EQ(std::count(inheritance.begin(), inheritance.end(), '\n'), 4);
}

TEST_F(PresetsTest, DebugDumpsGoToTheScreen) {
    std::string screen;
    const std::string file = section({Options::Debug}, "", &screen);
    EXPECT_EQ(file, section({}, ""));
    // The raw dump runs from CS back to mathsB, and the inherited one has the same four in the
    // opposite order, which is that of the listing. The whole screen must match, so nothing else
    // is written there.
    const std::regex dumps("Raw \\(scomb-ed\\) Schemata: \\(\"CS\"[^\n]*\n\\(\"mathsBC\"[^\n]*\n\\(\"mathsBonly\"[^\n]*\n"
                           "\\(\"mathsB\"[^\n]*\nInherited Schemata: \\(\"mathsB\"[^\n]*\n\\(\"mathsBonly\"[^\n]*\n"
                           "\\(\"mathsBC\"[^\n]*\n\\(\"CS\"[^\n]*\n");
    EXPECT_TRUE(std::regex_match(screen, dumps)) << screen;
}

TEST_F(PresetsTest, WithoutBuiltInConfigurationsNothingIsListed) {
    std::ostringstream file, screen;
    // An empty list is no failure: the call returns true, the file has the heading alone, and
    // debug mode still writes the titles of both dumps.
    EXPECT_TRUE(outschemata(file, screen, vekSymtab(), {}, vekParams(), vekParams(), {Options::Debug}, ""));
    EXPECT_EQ(file.str(), "\nPRESET CONFIGURATIONS:\n\n");
    EXPECT_EQ(screen.str(), "Raw (scomb-ed) Schemata: \nInherited Schemata: \n");
}

}  // namespace
}  // namespace vt
