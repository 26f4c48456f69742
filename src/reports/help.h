#pragma once
// The help text: the command-line options and the plan navigator's single-key commands. It is a
// constant, the same for every run and every destination.
#include <ostream>

namespace vt {

// The options header, one line per option, the navigation header, then helpnav.
void dhelp(std::ostream& out);

// The navigator's command lines; the destination is flushed after every line but the one for h,
// so a report file holds each command line before the next is written.
void helpnav(std::ostream& out);

}  // namespace vt
