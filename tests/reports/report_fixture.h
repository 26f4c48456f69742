#pragma once
// Shared pieces of the report tests: the run's values as the driver settles them for the built-in
// degree program, expected texts kept in files, and a stream that records where it was flushed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "programs/bcompsc/edition.h"
#include "reports/params_report.h"

namespace vt::testing {

// The values the driver hands over for the built-in program, started as `progname` with the
// given modes and acquired values (the run's record carries those that were acquired).
struct FactsFor {
    OptionSet opts{Options::Windows};
    std::optional<std::string> startTerm;
    std::optional<std::int64_t> startYear;
    std::optional<std::int64_t> duration;
    std::optional<std::int64_t> minCPS;     // from -m (or its dialog)
    std::optional<std::int64_t> threshold;  // from -z (or its dialog)
    bool minGiven = false;
    bool thresholdGiven = false;
    std::string script;  // empty: none given
    std::string progname = "veltrane";
};

inline RunFacts builtinFacts(const FactsFor& a = {}) {
    RunFacts f;
    f.opts = a.opts;
    f.table = vekSymtab();
    f.presets = vekSchemata();
    f.builtin = vekParams();
    f.run = f.builtin;
    if (a.startTerm) f.run.semstart = *a.startTerm;
    if (a.duration) f.run.duration = a.duration;
    if (a.minCPS) f.run.minCPS = *a.minCPS;
    if (a.threshold) f.run.threshold = *a.threshold;
    f.startTerm = a.startTerm;
    f.startYear = a.startYear;
    f.duration = a.duration;
    f.minGiven = a.minGiven;
    f.thresholdGiven = a.thresholdGiven;
    f.yearInForce = a.startYear ? *a.startYear : 2026;
    f.progname = a.progname;
    f.basename = a.progname.size() >= 4 && a.progname.ends_with(".exe") ? a.progname.substr(0, a.progname.size() - 4)
                                                                       : a.progname;
    f.scriptName = a.script.empty() ? f.basename + ".dds" : a.script;
    f.visibleSets = outsetnams(f.opts, f.table);
    return f;
}

// The expected text kept in tests/reports/expected/<name>. With VELTRANE_REGENERATE set the
// actual text is written there instead (review the difference before committing it).
inline void expectText(const std::string& name, const std::string& actual) {
    const char* root = std::getenv("VELTRANE_TEST_DATA");
    ASSERT_NE(root, nullptr) << "VELTRANE_TEST_DATA is not set";
    const std::string path = std::string(root) + "/reports/expected/" + name;
    if (std::getenv("VELTRANE_REGENERATE")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "differs from " << path;
}

// Keeps what is written and the length of the text at every flush.
class FlushLog : public std::stringbuf {
public:
    std::vector<std::size_t> flushes;

protected:
    int sync() override {
        flushes.push_back(str().size());
        return 0;
    }
};

}  // namespace vt::testing
