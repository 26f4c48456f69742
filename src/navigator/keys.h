#pragma once
// Command keys and the command help of the plan walk.
#include <ostream>

#include "catalogue/params.h"
#include "platform/console.h"

namespace vt {

// Reads keys until one of the walk's command keys arrives (p only in debug mode); every other key
// gets "eh? ". A pending interrupt is taken before each key is awaited; the end of input is an
// IoFailure.
char getCmdChar(const OptionSet& opts, Input& in, std::ostream& out);

// The command help.
void navhelp(std::ostream& out);

}  // namespace vt
