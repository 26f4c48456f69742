// Node kinds and commands of the walk that are still to come: end nodes, bad nodes, suspended
// nodes, the searches and the surges. Reaching one stops the run with a plain message.
#include "core/failure.h"
#include "navigator/nodes.h"

namespace vt {

namespace {
[[noreturn]] void notYet(const char* what) { throw Fatal(std::string(what) + " not available in dpx"); }
}  // namespace

Step endDisplay(const NodeCtx&, const Carry&) { notYet("end node"); }
Command endCommand(char) { return nullptr; }
Step endNoCommand(const NodeCtx&, const Carry&) { notYet("end node"); }

Step badDisplay(const NodeCtx&, const Carry&) { notYet("bad node"); }
Command badCommand(char) { return nullptr; }
Step badNoCommand(const NodeCtx&, const Carry&) { notYet("bad node"); }

Step suspendedDisplay(const NodeCtx&, const Carry&) { notYet("suspended node"); }
Command suspendedCommand(char) { return nullptr; }
Step suspendedNoCommand(const NodeCtx&, const Carry&) { notYet("suspended node"); }

Step cmdSearchRight(const NodeCtx&, const Carry&) { notYet("search right"); }
Step cmdSearchLeft(const NodeCtx&, const Carry&) { notYet("search left"); }
Step cmdSurgeLeft(const NodeCtx&, const Carry&) { notYet("surge left"); }
Step cmdSurgeRight(const NodeCtx&, const Carry&) { notYet("surge right"); }

}  // namespace vt
