/*
 * Filters raw key codes down to the walk's command keys and writes the command help. dpx calls the
 * reader once per prompt and then looks the key up in the node kind's own table, so a key accepted
 * here may still have no command at the current node.
 */
#include "navigator/keys.h"

#include <cstring>

#include "core/interrupt.h"

namespace vt {

char getCmdChar(const OptionSet& opts, Input& in, std::ostream& out) {
    const char* keys = opts(Options::Debug) ? "2456789cfhkqprsxy/\\" : "2456789cfhkqrsxy/\\";
    for (;;) {
        pollInterrupt();
        int code = c_getch(in);
        // The lower bound matters: strchr also finds the terminating zero, so code 0 would pass as
        // a command. The upper bound keeps larger codes from matching once strchr narrows them to
        // char.
        if (code > 0 && code < 128 && std::strchr(keys, code)) return static_cast<char>(code);
        out << "eh? ";
    }
}

void navhelp(std::ostream& out) {
    static const char* const lines[] = {
        "\nNavigation commands:",
        "2 -  move down",
        "8 - move up",
        "6 - move right",
        "4 -  move left",
        "5 - redisplay the study plan to this point",
        "f - print the study plan to this point to the current named printfile",
        "k - exit completely from this invocation of the Student Veltrane",
        "q - refresh configuration (prior study, etc.)",
        "r - re-evalulate a suspended node",
        "x - expunge suspension",
        "/ - search right (for string in course/unit name)",
        "\\ - search left  (for string in course/unit name)",
        "9 - surge right (for next smallest credit plan for this semester/term)",
        "7 - surge left (for next largest credit plan for this semester/term)",
        "h - this message",
        "CTRL-C - to interrupt an apparently fruitless search",
        "",
    };
    for (const char* l : lines) out << l << "\n";
    out.flush();
}

}  // namespace vt
