/*
 * Prints fixed help text from two constant tables, one for the options and one for the navigation
 * keys. dhelp writes both under headings and leaves the second table to helpnav, which can also be
 * called alone and then prints no heading.
 */
#include "reports/help.h"

namespace vt {
namespace {

// Printed in this order, each entry with its own leading tab. The -v entry is two adjacent
// literals that join into one line; a comma between them would make two entries.
const char* const kOptionLines[] = {
    "\t-c console mode",
    "\t-dN override default for the maximum duration of study plans with N study terms",
    "\t-g debug mode",
    "\t-h display invocation options and navigation commands ie this information",
    "\t-i information-only mode ie includes -h and -v but elides study plan generation",
    "\t-l suppress shorter semesters in favour of the longest(s) mode",
    "\t-mN override default for the minimum credit required for each period of study with N credit units",
    "\t-p public visibility mode ie all named course sets publicly visible",
    "\t-tS override default academic year commencement as starting term for study plans with term named S",
    "\t-u only plan explicitly for core courses, leaving elective courses unspecified mode",
    "\t-v verbose mode ie display current option settings, study plan generation and reporting parameters and "
    "names of visible course/module sets",
    "\t-w pseudo-Windows mode ie clears screen before displaying each study plan navigation result (default)",
    "\t-yN specify starting year N for generated plan (else defaults to currrent year)",
};

// A line of the navigation help, with whether the stream is flushed once it is written.
struct NavLine {
    const char* text;
    bool flush;
};

// The h line is not flushed itself, so it may stay buffered until the flush after the CTRL-C line.
const NavLine kNavLines[] = {
    {"2 - move down", true},
    {"4 - move left", true},
    {"5 - redisplay the study plan to this point", true},
    {"6 - move right", true},
    {"8 - move up", true},
    {"c - count the number of study plans below", true},
    {"f - print the study plan to this point to the current named printfile", true},
    {"k - exit completely from this invocation of the Student Veltrane", true},
    {"q - refresh configuration (prior study, etc.)", true},
    {"r - re-evalulate a suspended node", true},
    {"/ - search right", true},
    {"\\ - search left", true},
    {"9 - surge right", true},
    {"7 - surge left", true},
    {"x - expunge suspension", true},
    {"h - this message", false},
    {"CTRL-C - to interrupt an apparently fruitless search", true},
};

}  // namespace

// Nothing here flushes explicitly; the first flush comes from helpnav after its first line, and
// pushes out the options text too.
void dhelp(std::ostream& out) {
    out << "\nOptions arguments:\n";
    for (const char* line : kOptionLines) out << line << "\n";
    out << "\nNavigation commands:\n";
    helpnav(out);
}

void helpnav(std::ostream& out) {
    for (const NavLine& l : kNavLines) {
        out << l.text << "\n";
        if (l.flush) out.flush();
    }
}

}  // namespace vt
