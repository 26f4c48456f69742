/*
 * Checks the help text that dhelp and helpnav write against two literals, kOptions and
 * kNavigation. dhelp must give both, one after the other, and helpnav the second alone. One test
 * looks at the flushes of the stream instead of its text, and uses the length of kOptions to find
 * where the command lines begin, so a change of wording in the help must be made in these literals
 * too.
 */
#include "reports/help.h"

#include <gtest/gtest.h>

#include <ostream>

#include "report_fixture.h"

namespace vt {
namespace {

using namespace vt::testing;

const char* const kOptions =
    "\nOptions arguments:\n"
    "\t-c console mode\n"
    "\t-dN override default for the maximum duration of study plans with N study terms\n"
    "\t-g debug mode\n"
    "\t-h display invocation options and navigation commands ie this information\n"
    "\t-i information-only mode ie includes -h and -v but elides study plan generation\n"
    "\t-l suppress shorter semesters in favour of the longest(s) mode\n"
    "\t-mN override default for the minimum credit required for each period of study with N credit units\n"
    "\t-p public visibility mode ie all named course sets publicly visible\n"
    "\t-tS override default academic year commencement as starting term for study plans with term named S\n"
    "\t-u only plan explicitly for core courses, leaving elective courses unspecified mode\n"
    "\t-v verbose mode ie display current option settings, study plan generation and reporting parameters and "
    "names of visible course/module sets\n"
    "\t-w pseudo-Windows mode ie clears screen before displaying each study plan navigation result (default)\n"
    "\t-yN specify starting year N for generated plan (else defaults to currrent year)\n"
    "\nNavigation commands:\n";

// One command to a line, seventeen in all, with h as the sixteenth: the flush test below counts on
// both numbers.
const char* const kNavigation =
    "2 - move down\n"
    "4 - move left\n"
    "5 - redisplay the study plan to this point\n"
    "6 - move right\n"
    "8 - move up\n"
    "c - count the number of study plans below\n"
    "f - print the study plan to this point to the current named printfile\n"
    "k - exit completely from this invocation of the Student Veltrane\n"
    "q - refresh configuration (prior study, etc.)\n"
    "r - re-evalulate a suspended node\n"
    "/ - search right\n"
    "\\ - search left\n"
    "9 - surge right\n"
    "7 - surge left\n"
    "x - expunge suspension\n"
    "h - this message\n"
    "CTRL-C - to interrupt an apparently fruitless search\n";

TEST(Help, TheWholeText) {
    FlushLog log;
    std::ostream out(&log);
    dhelp(out);
    EXPECT_EQ(log.str(), std::string(kOptions) + kNavigation);
}

// The first flush follows the first command line; every command line but h's is flushed, so the
// line for h goes out together with the last one.
TEST(Help, FlushedAfterEachCommandLineButH) {
    FlushLog log;
    std::ostream out(&log);
    dhelp(out);
    const std::string text = log.str();
    std::vector<std::size_t> expected;
    // The search starts at the end of kOptions, so the first newline found ends the line for
    // command 2. Each position is one past a newline, which is the length of the text written by
    // then.
    std::size_t at = std::string(kOptions).size();
    for (int line = 1; line <= 17; ++line) {
        at = text.find('\n', at) + 1;
        if (line != 16) expected.push_back(at);
    }
    EXPECT_EQ(log.flushes, expected);
    // The last flush comes after the last character, so nothing is left waiting in the stream.
    EXPECT_EQ(expected.back(), text.size());
}

TEST(Help, NavigationLinesAlone) {
    std::ostringstream out;
    helpnav(out);
    EXPECT_EQ(out.str(), kNavigation);
}

}  // namespace
}  // namespace vt
