/*
 * Exercises the driver from its small helpers up to whole runs through execute, comparing screen
 * text, standard error and exit status. The helper tests call dropexe, checkVisible and
 * validityWarnings directly. The run tests feed scripted input to a DriverEnv, either the one
 * inside Harness or one built here around an input class that can throw at a chosen read. Lines
 * are consumed in the order the program asks for them, so the number supplied decides where a run
 * ends, and the stop that closes a failed run reads one more line itself.
 */
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <functional>

#include "core/failure.h"
#include "driver_fixture.h"
#include "platform/process.h"

namespace vt {
namespace {

using namespace vt::testing;

// This is the validity line for the built-in edition's own window, so a change to that edition's
// start date has to be matched here.
const std::string kBegin = "Applicable to study plans with start dates: (from 2020/s1) (until: anytime)\n";
const std::string kPower = "\nPOWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C";
const std::string kStopTail = "enter newline to quit\n";

TEST(DropExe, RemovesOneLowerCaseExeAtTheEnd) {
    // Matching is case-sensitive and takes off a single suffix: "a.exe.exe" keeps its first
    // ".exe", and the bare name ".exe" becomes empty.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Drenquil.exe", "Drenquil"}, {"Drenquil", "Drenquil"},   {"Drenquil.EXE", "Drenquil.EXE"},
        {"a.Exe", "a.Exe"},           {"ab", "ab"},               {".exe", ""},
        {"a.exe.exe", "a.exe"},       {"exe", "exe"},             {"a.exe.dds", "a.exe.dds"}};
    for (const auto& [name, base] : cases) EXPECT_EQ(dropexe(name), base) << name;
}

TEST(VisibleCheck, FailsOnNamesNoPresetBears) {
    std::vector<SchemaDef> presets(2);
    presets[0].schname = "A";
    presets[1].schname = "B";
    // Turns the result into text, with an empty string standing for a check that passed. An
    // exception other than Fatal is not caught here and fails the test.
    auto failure = [&](std::optional<std::vector<std::string>> ex) -> std::string {
        HP hp;
        hp.exclusives = std::move(ex);
        try {
            checkVisible(hp, presets);
        } catch (const Fatal& f) {
            return f.what();
        }
        return "";
    };
    // An absent list and an empty list both pass, and the order of the names need not follow the
    // presets.
    EXPECT_EQ(failure(std::nullopt), "");
    EXPECT_EQ(failure(std::vector<std::string>{}), "");
    EXPECT_EQ(failure(std::vector<std::string>{"B", "A"}), "");
    EXPECT_EQ(failure(std::vector<std::string>{"X1", "A", "X2"}),
              "undefined configuration(s) in #publicwith: [\"X1\",\"X2\"]");
    // Names are matched against presets one for one: the single preset A answers the first
    // mention, so the second is left over and reported.
    EXPECT_EQ(failure(std::vector<std::string>{"A", "A"}), "undefined configuration(s) in #publicwith: [\"A\"]");
}

TEST(ValidityWarnings, OneLineAtMostWhenTheStartLiesOutsideTheWindow) {
    auto warn = [](std::optional<When> from, std::optional<When> until, std::string t, std::int64_t y) {
        HP hp;
        // Gives the order of terms within a year, which settles the cases where the years are
        // equal, such as 2021/s2 falling after an end of 2021/s1.
        hp.semseq = {"s1", "s2"};
        hp.syfrom = from;
        hp.syuntil = until;
        std::ostringstream o;
        validityWarnings(o, hp, t, y);
        return o.str();
    };
    const std::string before = "\n*** Warning - starting (term,year) precedes program's predefined \"valid from\" date of ";
    const std::string after = "\n*** Warning - program's predefined \"valid until\" date of ";
    When s1_2020{"s1", 2020};
    EXPECT_EQ(warn(s1_2020, {}, "s1", 2020), "");
    EXPECT_EQ(warn(s1_2020, {}, "s2", 2020), "");
    EXPECT_EQ(warn(s1_2020, {}, "s1", 2021), "");
    // The year outweighs the term: 2019/s2 is before 2020/s1 although s2 is the later term of a
    // year.
    EXPECT_EQ(warn(s1_2020, {}, "s2", 2019), before + "(\"s1\",2020)\n");
    When s1_2021{"s1", 2021};
    EXPECT_EQ(warn({}, s1_2021, "s1", 2021), "");
    EXPECT_EQ(warn({}, s1_2021, "s2", 2021), after + "(\"s1\",2021) precedes starting (term,year)\n");
    When s2_2022{"s2", 2022}, s1_2020b{"s1", 2020};
    // The window is inverted here, ending in 2020/s1 before it begins in 2022/s2. A start of
    // 2021/s1 misses both bounds, and the one warning then names the two dates of the window
    // instead of the start. The next two cases miss a single bound and get the ordinary warnings.
    EXPECT_EQ(warn(s2_2022, s1_2020b, "s1", 2021),
              after + "(\"s1\",2020) precedes program's predefined \"valid from\" date of (\"s2\",2022)\n");
    EXPECT_EQ(warn(s2_2022, s1_2020b, "s1", 2019), before + "(\"s2\",2022)\n");
    EXPECT_EQ(warn(s2_2022, s1_2020b, "s1", 2023), after + "(\"s1\",2020) precedes starting (term,year)\n");
    EXPECT_EQ(warn({}, {}, "s2", -5), "");
    EXPECT_EQ(warn(When{"s1", -3}, {}, "s1", -4), before + "(\"s1\",-3)\n");
}

// ---- the start of a run, through execute ------------------------------------------------------

TEST(StartOfRun, ValidityLineThenTheEmptyLineAndTheDialogs) {
    // The directory must be empty, because a Drenquil.dds lying in the working directory could be
    // picked up as a script.
    InTempDir tmp;
    Harness h("");
    EXPECT_EQ(h.execute({}), 1);
    EXPECT_EQ(h.out.str(), kBegin + "\n" +
                               "default user config. script: Drenquil.dds - newline to accept, or new config. filename: " +
                               "\n\nStop: standard input: reading a line: end of input\n" + kStopTail);
    // the final read of the stop finds the input ended too: that failure goes to standard error
    EXPECT_EQ(h.err.str(), "Drenquil.exe: standard input: reading a line: end of input\n");
}

TEST(StartOfRun, PowerUserPromptAndDebugEcho) {
    InTempDir tmp;
    // The first line answers the power user prompt, where "no" lets the run continue just as an
    // empty line would; the second is left for the script dialog.
    Harness h("no\n\n");
    h.nav->outcomes = {DPX::Dkill};
    EXPECT_EQ(h.execute({"-p", "-g", "a b", "-d\"\\\xC3\xA9"}), 1);  // a b names no file: its dialog ends the input
    EXPECT_EQ(h.out.str().substr(0, kBegin.size() + kPower.size() + 1), kBegin + kPower + "\n");
    // The echo quotes each argument with escapes: the quote and the backslash gain a backslash,
    // and the two bytes C3 A9, which are UTF-8 for code point 233, appear as the decimal escape
    // \233.
    EXPECT_NE(h.out.str().find(kPower + "\nCommand line args: [\"-p\",\"-g\",\"a b\",\"-d\\\"\\\\\\233\"]\n"
                                        "config. script file arg not found\n"),
              std::string::npos)
        << h.out.str();
}

TEST(StartOfRun, AMalformedCommandLineStopsBeforeTheEmptyLine) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string shown;
    };
    // Each input holds one line for the stop, plus one more where the power user prompt is
    // expected. With -x ahead of -p the scan fails before -p is reached, so that row expects no
    // prompt.
    const std::vector<Case> cases{
        {{"-q"}, "\n", kBegin + "\n\nStop: unknown option in command line arguments: -q\n" + kStopTail},
        {{"-x", "-p"}, "\n", kBegin + "\n\nStop: unknown option in command line arguments: -x\n" + kStopTail},
        // -p decides its mode before the bad argument is examined: the prompt comes first
        {{"-p", "-x"}, "\n\n", kBegin + kPower + "\n\nStop: unknown option in command line arguments: -x\n" + kStopTail},
        {{"a", "b"}, "\n", kBegin + "\n\nStop: duplicate schema file name in command line arguments\n" + kStopTail}};
    for (const Case& c : cases) {
        Harness h(c.input);
        EXPECT_EQ(h.execute(c.args), 1);
        EXPECT_EQ(h.out.str(), c.shown);
        // Standard error stays empty because the stop's own read finds its line.
        EXPECT_EQ(h.err.str(), "");
    }
}

// Serves its lines in order; an absent line is a user interrupt; after the last, the input ends.
class InterruptingInput : public Input {
public:
    explicit InterruptingInput(std::vector<std::optional<std::string>> lines) : lines_(std::move(lines)) {}
    std::optional<std::string> readLine() override {
        if (next_ >= lines_.size()) return std::nullopt;
        // The position moves on before the interrupt is thrown, so the read made by the stop gets
        // the next entry and not the same interrupt again.
        auto line = lines_[next_++];
        if (!line) throw UserInterrupt{};
        return line;
    }
    std::optional<int> readKey() override { throw UserInterrupt{}; }

private:
    std::vector<std::optional<std::string>> lines_;
    std::size_t next_ = 0;
};

// Each read runs the next action; after the last, the input ends.
class ThrowingInput : public Input {
public:
    using Action = std::function<std::optional<std::string>()>;
    explicit ThrowingInput(std::vector<Action> actions) : actions_(std::move(actions)) {}
    std::optional<std::string> readLine() override {
        // The index is advanced before the action runs, so an action that throws is not repeated
        // at the next read.
        return next_ < actions_.size() ? actions_[next_++]() : std::nullopt;
    }
    std::optional<int> readKey() override { return std::nullopt; }

private:
    std::vector<Action> actions_;
    std::size_t next_ = 0;
};

// A failure whose text is empty.
struct Silent : std::exception {
    const char* what() const noexcept override { return ""; }
};

// The stop never shows an empty reason: a failure without a text is named by its kind.
TEST(Stop, AFailureWithoutATextStillGivesAReason) {
    // The first action fails the opening dialog, and the second supplies the Enter that the stop
    // waits for.
    ThrowingInput in({[]() -> std::optional<std::string> { throw Silent{}; },
                      []() -> std::optional<std::string> { return ""; }});
    std::ostringstream out, err;
    DriverEnv e{out, err, in, "veltrane", [] { return std::int64_t{2024}; }, {}, {}};
    EXPECT_EQ(execute(e, vekSymtab(), vekSchemata(), vekParams(), {}), 1);
    // The expected text contains the qualified type name, so renaming Silent or moving it to
    // another namespace changes this result.
    EXPECT_NE(out.str().find("\n\nStop: unexplained failure (vt::(anonymous namespace)::Silent without a text)\n" +
                             kStopTail),
              std::string::npos)
        << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST(Stop, ExitStatusOfEachWayOut) {
    InTempDir tmp;
    {
        // a user interrupt at a dialog reaches the stop; Enter there ends with status 1
        InterruptingInput in({std::nullopt, ""});
        std::ostringstream out, err;
        DriverEnv e{out, err, in, "veltrane", [] { return std::int64_t{2024}; }, {}, {}};
        EXPECT_EQ(execute(e, vekSymtab(), vekSchemata(), vekParams(), {}), 1);
        EXPECT_NE(out.str().find("filename: \n\nStop: user interrupt\n" + kStopTail), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
    {
        // an interrupt while the stop waits: 252, nothing more written
        InterruptingInput in({std::nullopt});
        std::ostringstream out, err;
        DriverEnv e{out, err, in, "veltrane", [] { return std::int64_t{2024}; }, {}, {}};
        // The bad option ends the run before a dialog can read, which leaves the scripted
        // interrupt for the stop's own read.
        EXPECT_EQ(execute(e, vekSymtab(), vekSchemata(), vekParams(), {"-q"}), kExitInterruptedStop);
        EXPECT_EQ(out.str(), kBegin + "\n\nStop: unknown option in command line arguments: -q\n" + kStopTail);
        EXPECT_EQ(err.str(), "");
    }
    {
        // an overlong line at the stop's own read: the run ends at once, the reason on standard error
        ThrowingInput in({[]() -> std::optional<std::string> { throw UserInterrupt{}; },
                          []() -> std::optional<std::string> { throw OverlongLine(); }});
        std::ostringstream out, err;
        DriverEnv e{out, err, in, "veltrane", [] { return std::int64_t{2024}; }, {}, {}};
        EXPECT_EQ(execute(e, vekSymtab(), vekSchemata(), vekParams(), {}), 1);
        EXPECT_NE(out.str().find("\n\nStop: user interrupt\n" + kStopTail), std::string::npos);
        EXPECT_EQ(err.str(), "veltrane: standard input: reading a line: a line longer than 65536 bytes\n");
    }
    {
        // the navigator's end-the-program: no stop, status 0
        Harness h("\n");
        h.nav->outcomes = {DPX::Dkill};
        // With -c the script dialog does not use up input, so the single line goes to the
        // configuration choice and accepts the default.
        EXPECT_EQ(h.execute({"-c"}), 0);
        EXPECT_EQ(h.out.str().find("Stop:"), std::string::npos);
        EXPECT_EQ(h.nav->calls.size(), 1u);
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(StartupReports, HelpOnTheScreenAndTheInformationOnlyRunIntoItsFile) {
    InTempDir tmp;
    {
        Harness h("");  // the input ends at the configuration choice: a normal end
        EXPECT_EQ(h.execute({"-h", "-c"}), 0);
        EXPECT_NE(h.out.str().find(kBegin + "\n\nOptions arguments:\n"), std::string::npos) << h.out.str();
    }
    {
        Harness h("\n");  // keep the default report name
        EXPECT_EQ(h.execute({"-i"}), 0);
        // The relative name is looked up in the temporary directory, and its base comes from the
        // program name with ".exe" removed.
        EXPECT_TRUE(std::filesystem::exists("Drenquil.txt"));
        EXPECT_EQ(h.out.str().find("Choose a Study Plan"), std::string::npos);  // no planning
        EXPECT_EQ(h.nav->calls.size(), 0u);
    }
}

}  // namespace
}  // namespace vt
