#pragma once
// The process: the name it was started under, and how it ends.
#include <string>

namespace vt {

// The command word that started the process without its folder: everything up to and including
// its last '/' or '\' removed, the letters as written.
std::string programName(const std::string& argv0);

// The exit status of a run that the user interrupted while it was stopping.
inline constexpr int kExitInterruptedStop = 252;

}  // namespace vt
