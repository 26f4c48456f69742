/*
 * Strips the folder from a command word; one ending in a separator becomes empty.
 */
#include "platform/process.h"

namespace vt {

std::string programName(const std::string& argv0) {
    std::size_t cut = argv0.find_last_of("/\\");
    return cut == std::string::npos ? argv0 : argv0.substr(cut + 1);
}

}  // namespace vt
