/*
 * Drives the start-up questions with scripted input and compares the complete output, so prompts,
 * error messages and their order are all fixed. The single dialogs come first: each repeats its
 * prompt after a bad answer, takes an empty line as the default, and fails when input ends. The
 * later tests run the acquisition of all six answers, which asks everything when there are no
 * arguments and otherwise asks only about values that fail their check. The last test puts the
 * answers into a copy of the built-in record.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/failure.h"
#include "driver_fixture.h"

namespace vt {
namespace {

using namespace vt::testing;

// These prompts are matched character for character. The duration, credit and term defaults in
// them come from vekParams(), while 2024 and Drenquil.dds are passed in by the tests.
const std::string kYear = "default start year: 2024 - newline to accept, or new start year: ";
const std::string kDur = "default max duration (terms): Nothing - newline to accept, or new duration: ";
const std::string kMin = "default minimum credit per term/semester: 6 - newline to accept, else enter new min. credit: ";
const std::string kThr = "default credit threshold per term/semester: 6 - newline to accept, else enter new min. credit: ";
const std::string kTerm = "default start term: s1 - newline to accept, or new start term from [\"s1\",\"s2\"]: ";
const std::string kScript = "default user config. script: Drenquil.dds - newline to accept, or new config. filename: ";

TEST(NumericDialogs, AcceptAnIntegerReadingAndAskAgainOtherwise) {
    struct Case {
        std::string input;
        // Empty when the default was accepted with a bare newline, which is different from an
        // answer of 0.
        std::optional<std::int64_t> answer;
        int failures;  // failed answers before the accepted one
    };
    // Text after a leading integer is ignored, so "1,000" reads as 1 and "2." as 2, but "1.5" and
    // "2e3" are refused. Minus signs may stand apart or inside parentheses, while "+5" and "-(5)"
    // fail. A line of blanks is an error, not an acceptance, and so is a number of twenty digits.
    const std::vector<Case> cases{
        {"\n", std::nullopt, 0},     {"7 terms\n", 7, 0}, {"12abc\n", 12, 0},   {"1,000\n", 1, 0},
        {"2.\n", 2, 0},              {"- 5\n", -5, 0},    {"(-5)\n", -5, 0},    {"0x10\n", 16, 0},
        {"-2\n", -2, 0},             {"0\n", 0, 0},       {"   \n\n", std::nullopt, 1},
        {"+5\n-(5)\n1.5\n2e3\nabc\nNothing\nJust 8\n8\n", 8, 7},
        {"99999999999999999999\n3\n", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Harness h(c.input);
        EXPECT_EQ(getduration(h.env, vekParams()), c.answer);
        std::string want;
        for (int i = 0; i < c.failures; ++i) want += kDur + "syntax error in user's max duration\n";
        // The closing prompt has no message after it, because it is the one whose answer was
        // accepted.
        EXPECT_EQ(h.out.str(), want + kDur);
    }
}

TEST(NumericDialogs, ShowTheirDefaultsAndMessages) {
    // The three dialogs read on from one input: "x" and 2030 go to the year, "x" and an empty line
    // to the minimum credit, "y" and 4 to the threshold.
    Harness h("x\n2030\nx\n\ny\n4\n");
    EXPECT_EQ(getstartyear(h.env, 2024), 2030);
    EXPECT_EQ(getmincps(h.env, vekParams()), std::nullopt);
    EXPECT_EQ(getthreshold(h.env, vekParams()), 4);
    EXPECT_EQ(h.out.str(), kYear + "syntax error in user's start year\n" + kYear + kMin +
                               "syntax error in user's minimum credit\n" + kMin + kThr +
                               "syntax error in user's credit threshold\n" + kThr);

    HP withMax = vekParams();
    // A negative default is shown in parentheses after Just, whereas an absent one is shown as
    // Nothing.
    withMax.duration = -3;
    Harness j("\n");
    EXPECT_EQ(getduration(j.env, withMax), std::nullopt);
    EXPECT_EQ(j.out.str(), "default max duration (terms): Just (-3) - newline to accept, or new duration: ");
}

TEST(TermDialog, TakesOnlyATermNameAsTyped) {
    // Wrong case, an unknown name, a leading blank and a trailing blank are each refused, so the
    // answer is not trimmed before it is compared.
    Harness h("S1\ns3\n s1\ns1 \ns2\n");
    EXPECT_EQ(getstartterm(h.env, vekParams()), "s2");
    std::string again = kTerm + "user's start term not recognised\n";
    EXPECT_EQ(h.out.str(), again + again + again + again + kTerm);

    Harness e("\n");
    EXPECT_EQ(getstartterm(e.env, vekParams()), std::nullopt);
}

TEST(ScriptDialog, TakesAnExistingFileOrAnEmptyLine) {
    InTempDir tmp;
    std::filesystem::create_directory("adir");
    // The temporary stream creates an empty file and closes it at the end of the statement. The
    // blank in the name checks that the whole line is taken as the file name.
    std::ofstream("my plan.dds") << "";
    // A missing file, a directory and a line of blanks are refused in turn before the real file is
    // accepted.
    Harness h("missing.dds\nadir\n   \nmy plan.dds\n");
    EXPECT_EQ(getscript(h.env, "Drenquil.dds"), "my plan.dds");
    std::string again = kScript + "user's config. script file not found\n";
    EXPECT_EQ(h.out.str(), again + again + again + kScript);

    Harness e("\n");  // the default script need not exist
    // Accepting the default returns an empty name, not the default's own name.
    EXPECT_EQ(getscript(e.env, "Drenquil.dds"), "");
}

TEST(Dialogs, EndOfInputIsAnInputFailure) {
    // The bad answer makes the dialog ask again, and that second read meets the end of input. It
    // must fail there instead of repeating the prompt for ever.
    Harness h("abc\n");
    EXPECT_THROW(getstartyear(h.env, 2024), IoFailure);
    Harness t("");
    EXPECT_THROW(getstartterm(t.env, vekParams()), IoFailure);
    Harness s("");
    EXPECT_THROW(getscript(s.env, "x.dds"), IoFailure);
}

// ---- the acquisition of the six answers -------------------------------------------------------

RunParams acquire(Harness& h, const std::vector<std::string>& args) {
    CmdLine cl = getopts(args);
    return getparams(h.env, vekParams(), args, cl, "Drenquil.dds", 2024);
}

TEST(GetParams, WithoutArgumentsAsksAllSixInOrder) {
    InTempDir tmp;
    Harness h("\n\n\n\n\n\n");
    EXPECT_EQ(acquire(h, {}), RunParams{});
    EXPECT_EQ(h.out.str(), kScript + kTerm + kYear + kDur + kMin + kThr);

    // The leading newline accepts the default script, so that field stays empty while the other
    // five answers fill theirs.
    Harness answered("\ns2\n2030\n8\n3\n5\n");
    RunParams want{"", "s2", 2030, 8, 3, 5};
    EXPECT_EQ(acquire(answered, {}), want);
}

TEST(GetParams, WithArgumentsTakesTheValuesAndAsksOnlyForBadOnes) {
    InTempDir tmp;
    std::ofstream("plan.dds") << "";
    {
        // With no input to read, a dialog opened by mistake would throw IoFailure.
        Harness h("");
        // A minimum credit of 0 is a given value and must not be confused with an absent one.
        RunParams want{"plan.dds", "s2", 2021, 10, 0, -2};
        EXPECT_EQ(acquire(h, {"plan.dds", "-ts2", "-y(2021)", "-d10abc", "-m0", "-z-2"}), want);
        EXPECT_EQ(h.out.str(), "");
    }
    {
        Harness h("");  // arguments that set no value ask nothing
        EXPECT_EQ(acquire(h, {"-v"}), RunParams{});
        // Even a lone "--", which sets nothing, counts as having arguments, so none of the six
        // questions is asked.
        EXPECT_EQ(acquire(h, {"--"}), RunParams{});
        EXPECT_EQ(h.out.str(), "");
    }
    {
        // every check fails: message then dialog, in the order script, -t, -y, -d, -m, -z
        Harness h("\n\n\n9\n\n7\n");
        // Six lines answer the six dialogs. Only the fourth and sixth hold a number, so the
        // duration becomes 9, the threshold 7, and the rest stay at their defaults.
        RunParams want{"", std::nullopt, std::nullopt, 9, std::nullopt, 7};
        EXPECT_EQ(acquire(h, {"nofile.dds", "-t", "-yx", "-d1.5", "-m+1", "-z"}), want);
        EXPECT_EQ(h.out.str(), "config. script file arg not found\n" + kScript + "syntax error in -t argument\n" + kTerm +
                                   "syntax error in -y argument\n" + kYear + "syntax error in -d argument\n" + kDur +
                                   "syntax error in -m argument\n" + kMin + "syntax error in -z argument\n" + kThr);
    }
    {
        Harness h("s1\n");
        // S2 is text but no known term, which gives a different message from the empty -t above.
        EXPECT_EQ(acquire(h, {"-tS2"}).rpterm, "s1");
        EXPECT_EQ(h.out.str(), "user's -t<start term> not recognised\n" + kTerm);
    }
    {
        Harness h("\n");  // a directory is no script
        std::filesystem::create_directory("d.dds");
        EXPECT_EQ(acquire(h, {"d.dds"}).rpscript, "");
        EXPECT_EQ(h.out.str(), "config. script file arg not found\n" + kScript);
    }
}

TEST(ApplyParams, PutsTheAnswersIntoACopyOfTheBuiltInRecord) {
    const HP& builtin = vekParams();
    // Absent answers leave the built-in values standing. The start term comes from the third
    // argument, since the answers hold none here.
    HP same = applyparams(builtin, RunParams{}, "s1");
    EXPECT_EQ(same.duration, builtin.duration);
    EXPECT_EQ(same.minCPS, builtin.minCPS);
    EXPECT_EQ(same.threshold, builtin.threshold);
    EXPECT_EQ(same.semstart, "s1");

    HP changed = applyparams(builtin, RunParams{"", "s2", 2000, 8, 0, -2}, "s2");
    EXPECT_EQ(changed.duration, 8);
    // Zero replaces the built-in minimum, so only an absent answer keeps it.
    EXPECT_EQ(changed.minCPS, 0);
    EXPECT_EQ(changed.threshold, -2);
    EXPECT_EQ(changed.semstart, "s2");
    EXPECT_EQ(changed.exclusives, builtin.exclusives);
}

}  // namespace
}  // namespace vt
