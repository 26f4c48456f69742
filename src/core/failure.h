#pragma once
// The three ways a computation can stop short.
//
//  * Fatal: an internal inconsistency or a refused input. Its what() is exactly the text the
//    program prints after "Stop: ".
//  * IoFailure: reading past the end of input, a file that cannot be opened or written.
//  * UserInterrupt: CTRL-C. Deliberately not derived from std::exception, so a
//    `catch (const std::exception&)` can never swallow it by accident.
#include <stdexcept>
#include <string>

namespace vt {

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct IoFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UserInterrupt {};

}  // namespace vt
