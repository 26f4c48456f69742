#pragma once
// What the program learns about its process and surroundings at start-up: the name it was
// started under, the current year, whether a file exists; and how the process ends.
#include <cstdint>
#include <string>

namespace vt {

// The command word that started the process without its folder: everything up to and including
// its last '/' or '\' removed, the letters as written.
std::string programName(const std::string& argv0);

// The Gregorian year of the current date in UTC (local time plays no part).
std::int64_t currentUtcYear();

// True only for an existing file that is not a directory; a relative name is taken against the
// current directory. A name that cannot be examined counts as missing.
bool fileExists(const std::string& name);

// The exit status of a run that the user interrupted while it was stopping.
inline constexpr int kExitInterruptedStop = 252;

}  // namespace vt
