#pragma once
// The command line: the script named on it, the run modes and the values of the five value
// options, read from the program's arguments.
//
// The record is worked out on demand and every argument is examined at most once. Asking for a
// run mode examines the arguments from the left up to the first one that decides it; asking for
// the script or a value examines them all. Where several arguments are bad, the failure raised
// is that of the leftmost unknown argument, else the duplicate standing furthest right.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/intread.h"
#include "catalogue/params.h"

namespace vt {

class CmdLine {
public:
    explicit CmdLine(std::vector<std::string> args);

    // Each of these examines every argument (and may fail).
    const std::string& script() const;
    const std::optional<std::optional<IntReading>>& yopt() const;
    const std::optional<std::string>& topt() const;
    const std::optional<std::optional<IntReading>>& dopt() const;
    const std::optional<std::optional<IntReading>>& mopt() const;
    const std::optional<std::optional<IntReading>>& zopt() const;

    // Whether the run mode is on; examines only as far as needed to decide it.
    bool has(Options m) const;
    // Every run mode (examines every argument).
    OptionSet opts() const;

    const std::vector<std::string>& args() const { return args_; }

private:
    enum class Kind { Script, Ignored, Flag, Value, Unknown };
    struct Arg {
        Kind kind;
        char letter = 0;  // value options: d, m, t, y, z
    };
    void examineFrom(std::size_t i) const;  // arguments i.. and everything they need
    void examineAll() const { examineFrom(0); }
    [[noreturn]] void failDuplicate(std::size_t i) const;

    std::vector<std::string> args_;
    std::vector<Arg> kinds_;
    // For each i: index of the leftmost unknown argument from i on (npos: none) and of the
    // rightmost argument from i on whose kind recurs to its right (npos: none).
    std::vector<std::size_t> firstUnknown_, lastDuplicate_;
    mutable std::vector<bool> examined_;

    std::string script_;
    std::optional<std::string> topt_;
    std::optional<std::optional<IntReading>> yopt_, dopt_, mopt_, zopt_;
};

// The command-line record of the arguments (without the program's own name).
CmdLine getopts(std::vector<std::string> args);

}  // namespace vt
