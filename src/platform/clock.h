#pragma once
// The clock: the time stamp reports show, and the current year.
#include <cstdint>
#include <string>

namespace vt {

// The local date and time with its zone: "YYYY-MM-DD hh:mm:ss[.f] ZONE". The fraction of the
// second is written without trailing zeros and left out when zero; the zone is its name, or the
// offset from UTC as +hhmm / -hhmm when the system gives no name.
std::string zonedLocalTime();

// The Gregorian year of the current date in UTC (local time plays no part).
std::int64_t currentUtcYear();

}  // namespace vt
