/*
 * Pins the text that outparams writes for a run's option settings and study plan parameters, down
 * to blank lines and quoting. The tests start from builtinFacts, which copies the built-in record
 * into the run's record and lays the acquired values over it, so a test states just what differs
 * from a default start. The first three tests fill a FactsFor beforehand, while the edition test
 * alters the finished RunFacts. Text is collected through report(), except in the last test, which
 * writes to a FlushLog to see when the stream is flushed.
 */
#include "reports/params_report.h"

#include <gtest/gtest.h>

#include <ostream>

#include "report_fixture.h"

namespace vt {
namespace {

using namespace vt::testing;

std::string report(const RunFacts& f) {
    std::ostringstream out;
    outparams(out, f);
    return out.str();
}

// Parameter lines for a run in which the user gave nothing. The numbers carry the built-in credit
// prefix "#", so a change to the built-in record shows up here.
const char* const kPresetsBuiltIn =
    "maximum program duration (study terms) (optional preset or user-determined with -d): none specified\n"
    "program total credit (fixed preset): #48\n"
    "maximum credit per semester (fixed preset): #8\n"
    "minimum credit per semester (default preset but user-determinable with -m): #6\n"
    "credit threshold per semester (default preset but user-determinable with -z): #6\n"
    "credit unit granularity (fixed preset): #2\n"
    "annual (calendar) study term sequence (fixed preset): [\"s1\",\"s2\"]\n"
    "starting study term in academic year (fixed preset): \"s1\"\n";

TEST(ParametersReport, VerboseAloneWithTheBuiltInProgram) {
    FactsFor a;
    a.opts = {Options::Windows, Options::Verbose};
    // The explicit std::string is needed because two character pointers cannot be joined with +.
    EXPECT_EQ(report(builtinFacts(a)),
              std::string("\nOptions settings:\n"
                          "\t-v ... verbose mode\n"
                          "\tdefault -w ... windows mode\n"
                          "\tpreset - \"s1\" - as study plan start term\n"
                          "\tdefault current year - 2026 - as study plan start year\n"
                          "\tno defined maximum program duration - instead depends on credit (total, per study term, "
                          "granularity, etc.)\n"
                          "\tpreset minimum credit per study term: #6\n"
                          "\tpreset credit threshold per study term: #6\n"
                          "\n"
                          "Study plan parameters:\n") +
                  kPresetsBuiltIn +
                  "\n"
                  "Original executable name (preset, but mutable by sys admin): veltrane\n"
                  "\n"
                  "Default study plan printfile name (preset, but user-variable on first print): veltrane.txt\n"
                  "User-defined study plan configuration schemata sourced from: veltrane.dds\n"
                  "\n"
                  "Visible (Public) sets (e.g. for use in Schemata): "
                  "[\"electives\",\"nonBCompSc\",\"partA\",\"partB\",\"partC\",\"partD\"]\n"
                  "\n"
                  "\n"
                  "DEFAULT CONFIGURATION: mathsB\n");
}

TEST(ParametersReport, EveryValueGivenByTheUser) {
    FactsFor a;
    // The mode lines are expected in the order -p, -i, -v, -g, -c, -l, -u, which is not the order
    // given here. Help is set but has no line, and leaving out Windows is what yields the console
    // mode line.
    a.opts = {Options::InfoOnly, Options::Verbose, Options::PowerUser, Options::Debug,
              Options::Longests, Options::Unspec, Options::Help};
    // builtinFacts also copies the term into the run's record, so "s2" must appear twice: under
    // the option settings and as the starting study term.
    a.startTerm = "s2";
    a.startYear = -12;
    a.duration = 10;
    a.minCPS = 4;
    a.threshold = 5;
    // These flags choose the "user-determined" label; the numbers come from minCPS and threshold
    // separately.
    a.minGiven = a.thresholdGiven = true;
    a.script = "plans/my plan.dds";
    // The executable line keeps the full name, while the print file is built from the name without
    // its last four characters, giving Drenquil.txt. The script name was given, so it is not
    // derived from the program name.
    a.progname = "Drenquil.exe";
    const RunFacts f = builtinFacts(a);
    EXPECT_EQ(report(f),
              "\nOptions settings:\n"
              "\t-p ... power-user mode\n"
              "\t-i ... information-only mode\n"
              "\t-v ... verbose mode\n"
              "\t-g ... debug mode\n"
              "\t-c ... console mode\n"
              "\t-l ... longests mode\n"
              "\t-u ... unspecified mode\n"
              "\tuser-determined - \"s2\" - as study plan start term\n"
              "\tuser-determined - -12 - as study plan start year\n"
              "\tuser-determined maximum program duration: 10 semesters/terms\n"
              "\tuser-determined minimum credit per study term: #4\n"
              "\tuser-determined credit threshold per study term: #5\n"
              "\n"
              "Study plan parameters:\n"
              "maximum program duration (study terms) (optional preset or user-determined with -d): 10\n"
              "program total credit (fixed preset): #48\n"
              "maximum credit per semester (fixed preset): #8\n"
              "minimum credit per semester (default preset but user-determinable with -m): #4\n"
              "credit threshold per semester (default preset but user-determinable with -z): #5\n"
              "credit unit granularity (fixed preset): #2\n"
              "annual (calendar) study term sequence (fixed preset): [\"s1\",\"s2\"]\n"
              "starting study term in academic year (fixed preset): \"s2\"\n"
              "\n"
              "Original executable name (preset, but mutable by sys admin): Drenquil.exe\n"
              "\n"
              "Default study plan printfile name (preset, but user-variable on first print): Drenquil.txt\n"
              "User-defined study plan configuration schemata sourced from: plans/my plan.dds\n"
              "\n"
              "Visible (Public) sets (e.g. for use in Schemata): "
              "[\"A y1 Calculus & Algebra\",\"AllCourses\",\"B essence\",\"CALV\",\"CDAT\",\"Free Elective\","
              "\"LOGQ\",\"electives\",\"level 1\",\"level 3+\",\"nonBCompSc\",\"partA\",\"partB\",\"partC\","
              "\"partD\"]\n"
              "\n"
              "\n"
              "DEFAULT CONFIGURATION: mathsB\n");
}

// Longests and unspecified mode are reported only together with power-user mode; lines 4 and 5
// follow the command line, so a refused -m or -z whose dialog kept the preset is still the user's.
TEST(ParametersReport, ModeLinesAndLabels) {
    FactsFor a;
    a.opts = {Options::Longests, Options::Unspec};
    // No values accompany the flags, so the label changes to "user-determined" while the amounts
    // stay at the preset #6.
    a.minGiven = a.thresholdGiven = true;
    // With fewer than four characters there is no ending to strip, so "vt" itself gives vt.txt and
    // vt.dds.
    a.progname = "vt";
    const std::string text = report(builtinFacts(a));
    // Cutting at the start term line leaves the whole block of mode lines, which proves that -l
    // and -u are absent. If that line were missing, find would give npos and the full text would
    // fail the comparison.
    EXPECT_EQ(text.substr(0, text.find("\tpreset - ")), "\nOptions settings:\n\t-c ... console mode\n");
    EXPECT_NE(text.find("\tuser-determined minimum credit per study term: #6\n"
                        "\tuser-determined credit threshold per study term: #6\n"),
              std::string::npos);
    EXPECT_NE(text.find(": vt\n\nDefault study plan printfile name (preset, but user-variable on first print): vt.txt\n"
                        "User-defined study plan configuration schemata sourced from: vt.dds\n"),
              std::string::npos);
}

// Another edition's record: a preset duration, a credit text after the digits, no visible set,
// no default configuration, a term sequence of one name.
TEST(ParametersReport, AnotherEditionsRecord) {
    RunFacts f = builtinFacts();
    // Both records change together, as for a preset. The separate f.duration stays empty, so the
    // duration is labelled preset although the record now holds 12.
    for (HP* hp : {&f.builtin, &f.run}) {
        hp->duration = 12;
        hp->ctxpre = "";
        // The suffix brings its own space: 48 prints as "48 cr" and -3 as "-3 cr".
        hp->ctxpost = " cr";
        hp->semseq = {"autumn"};
        hp->semstart = "autumn";
        hp->defschname.reset();
        hp->minCPS = -3;
    }
    f.visibleSets.clear();
    const std::string text = report(f);
    for (const char* line : {"\tpreset maximum program duration\n",
                             "\tpreset minimum credit per study term: -3 cr\n",
                             "maximum program duration (study terms) (optional preset or user-determined with -d): 12\n",
                             "program total credit (fixed preset): 48 cr\n",
                             "annual (calendar) study term sequence (fixed preset): [\"autumn\"]\n",
                             "Visible (Public) sets (e.g. for use in Schemata): []\n\n\nDEFAULT CONFIGURATION: no default\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The search above would accept text after the last line; this check rules it out.
    EXPECT_TRUE(text.ends_with("DEFAULT CONFIGURATION: no default\n"));
}

TEST(ParametersReport, FlushedOnceAtItsEnd) {
    FlushLog log;
    std::ostream out(&log);
    outparams(out, builtinFacts());
    // The braces make a list with one element, the final text length. Equality therefore demands
    // exactly one flush, made after the last character; an early or repeated flush would add or
    // change an entry.
    EXPECT_EQ(log.flushes, std::vector<std::size_t>{log.str().size()});
}

}  // namespace
}  // namespace vt
