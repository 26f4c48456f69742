#include "platform/process.h"

#include <sys/stat.h>

#include <ctime>

namespace vt {

std::string programName(const std::string& argv0) {
    std::size_t cut = argv0.find_last_of("/\\");
    return cut == std::string::npos ? argv0 : argv0.substr(cut + 1);
}

std::int64_t currentUtcYear() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return static_cast<std::int64_t>(utc.tm_year) + 1900;
}

bool fileExists(const std::string& name) {
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}

}  // namespace vt
