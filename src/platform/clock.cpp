/*
 * Each call reads the system clock afresh, either to format local time as text or to take the year
 * in UTC.
 */
#include "platform/clock.h"

#include <time.h>

#include <cstdio>
#include <ctime>

namespace vt {

std::string zonedLocalTime() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm lt;
    ::localtime_r(&ts.tv_sec, &lt);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &lt);
    std::string s = buf;
    if (ts.tv_nsec != 0) {
        char frac[16];
        // Padding to nine digits keeps the leading zeros: 5000000 ns gives 005000000, trimmed to
        // 005.
        std::snprintf(frac, sizeof frac, "%09ld", static_cast<long>(ts.tv_nsec));
        std::string f = frac;
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    char zone[64];
    // After a return of 0 the buffer's contents are unspecified, so that is tested before zone[0].
    if (std::strftime(zone, sizeof zone, "%Z", &lt) == 0 || zone[0] == '\0')
        std::strftime(zone, sizeof zone, "%z", &lt);
    return s + " " + zone;
}

std::int64_t currentUtcYear() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return static_cast<std::int64_t>(utc.tm_year) + 1900;
}

}  // namespace vt
