#include "driver/cmdline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/fixtures.h"
#include "core/failure.h"

namespace vt {
namespace {

using Args = std::vector<std::string>;
using O = Options;

// ---- a well-formed command line: the record ----------------------------------------------------

struct RecordCase {
    Args args;
    OptionSet opts;
    std::string script;
    std::optional<std::string> t;
    std::optional<std::optional<std::int64_t>> d;  // absent; present without a reading; a number
};
std::ostream& operator<<(std::ostream& o, const RecordCase& c) {
    for (const auto& a : c.args) o << '"' << a << "\" ";
    return o;
}

class CommandLineRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CommandLineRecord, HoldsTheScriptModesAndValues) {
    const RecordCase& c = GetParam();
    CmdLine cl = getopts(c.args);
    EXPECT_EQ(cl.opts(), c.opts);
    EXPECT_EQ(cl.script(), c.script);
    EXPECT_EQ(cl.topt(), c.t);
    ASSERT_EQ(cl.dopt().has_value(), c.d.has_value());
    if (c.d) {
        ASSERT_EQ(cl.dopt()->has_value(), c.d->has_value());
        if (*c.d) {
            EXPECT_EQ((*cl.dopt())->value, **c.d);
        }
    }
}

const OptionSet W{O::Windows};
const std::optional<std::int64_t> noReading = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRecord,
    ::testing::Values(
        RecordCase{{}, W, "", {}, {}},
        // Windows is decided by the leftmost of -w, -c, -g; -g puts Debug in wherever it stands
        RecordCase{{"-c", "-w"}, {}, "", {}, {}}, RecordCase{{"-w", "-c"}, W, "", {}, {}},
        RecordCase{{"-g", "-w"}, {O::Debug}, "", {}, {}}, RecordCase{{"-w", "-g"}, {O::Windows, O::Debug}, "", {}, {}},
        RecordCase{{"-h", "-h"}, {O::Windows, O::Help}, "", {}, {}},
        RecordCase{{"-i", "-l", "-p", "-u", "-v", "-1SP", "-2SP"},
                   {O::Windows, O::InfoOnly, O::Longests, O::PowerUser, O::Unspec, O::Verbose, O::SP1, O::SP2},
                   "", {}, {}},
        // "--" is ignored wherever it stands
        RecordCase{{"--", "-v", "--"}, {O::Windows, O::Verbose}, "", {}, {}},
        // script names: anything not beginning with "-"; an empty one names nothing
        RecordCase{{"a.dds"}, W, "a.dds", {}, {}}, RecordCase{{"/h"}, W, "/h", {}, {}},
        RecordCase{{" -v"}, W, " -v", {}, {}}, RecordCase{{""}, W, "", {}, {}},
        RecordCase{{"a.dds", ""}, W, "a.dds", {}, {}},
        // value options keep their text; the value belongs to the same argument only
        RecordCase{{"-d10abc"}, W, "", {}, std::optional<std::int64_t>(10)},
        RecordCase{{"-dabc"}, W, "", {}, noReading}, RecordCase{{"-d"}, W, "", {}, noReading},
        RecordCase{{"-d", "10"}, W, "10", {}, noReading}, RecordCase{{"-d (0x10)"}, W, "", {}, std::optional<std::int64_t>(16)},
        RecordCase{{"-t"}, W, "", std::string(""), {}}, RecordCase{{"-ts2"}, W, "", std::string("s2"), {}},
        RecordCase{{"-t s 2"}, W, "", std::string(" s 2"), {}}));

TEST(CommandLine, ValueOptionsReadTheirIntegersAndRest) {
    CmdLine cl = getopts({"-y2024", "-m3", "-z-2", "-d 12x"});
    ASSERT_TRUE(cl.yopt() && *cl.yopt());
    EXPECT_EQ((*cl.yopt())->value, 2024);
    EXPECT_EQ((*cl.mopt())->value, 3);
    EXPECT_EQ((*cl.zopt())->value, -2);
    EXPECT_EQ((*cl.dopt())->value, 12);
    EXPECT_EQ((*cl.dopt())->rest, "x");
    EXPECT_FALSE(getopts({"-z5"}).mopt().has_value());
}

// ---- a malformed command line: the failure and when it surfaces -------------------------------

struct FailCase {
    Args args;
    std::string failure;
};
std::ostream& operator<<(std::ostream& o, const FailCase& c) {
    for (const auto& a : c.args) o << '"' << a << "\" ";
    return o;
}

class CommandLineFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(CommandLineFailure, SurfacesWhenTheRecordIsUsed) {
    CmdLine cl = getopts(GetParam().args);  // building it never fails
    EXPECT_EQ(testing::fatalText([&] { (void)cl.script(); }), GetParam().failure);
    EXPECT_EQ(testing::fatalText([&] { (void)cl.opts(); }), GetParam().failure);
}

const std::string kUnknown = "unknown option in command line arguments: ";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFailure,
    ::testing::Values(
        FailCase{{"-"}, kUnknown + "-"}, FailCase{{"--x"}, kUnknown + "--x"}, FailCase{{"-cv"}, kUnknown + "-cv"},
        FailCase{{"-ux"}, kUnknown + "-ux"}, FailCase{{"-1SPx"}, kUnknown + "-1SPx"},
        FailCase{{"-1sp"}, kUnknown + "-1sp"}, FailCase{{"-D"}, kUnknown + "-D"}, FailCase{{"-x"}, kUnknown + "-x"},
        FailCase{{"-q"}, kUnknown + "-q"}, FailCase{{"--", "-x"}, kUnknown + "-x"},
        FailCase{{"a.dds", "b.dds"}, "duplicate schema file name in command line arguments"},
        FailCase{{"", "a.dds"}, "duplicate schema file name in command line arguments"},
        FailCase{{"-d10", "-d12"}, "duplicate maximum duration option in command line arguments"},
        FailCase{{"-t", "-ts1"}, "duplicate start semester/term option in command line arguments"},
        FailCase{{"-y1", "-y2"}, "duplicate start year option in command line arguments"},
        FailCase{{"-m1", "-m1"}, "duplicate minimum term credit option in command line arguments"},
        FailCase{{"-z5", "-z6"}, "duplicate credit threshold option in command line arguments"},
        // the leftmost unknown argument wins; among duplicates the one furthest right
        FailCase{{"-x", "-d1", "-d2"}, kUnknown + "-x"}, FailCase{{"-d1", "-d2", "-x"}, kUnknown + "-x"},
        FailCase{{"-y", "-x", "-q"}, kUnknown + "-x"},
        FailCase{{"-d1", "-m1", "-d2", "-m2"}, "duplicate minimum term credit option in command line arguments"},
        FailCase{{"a", "-d1", "b", "-d2"}, "duplicate maximum duration option in command line arguments"}));

TEST(CommandLine, AModeIsDecidedWithoutExaminingWhatFollowsItsFlag) {
    // -p decides PowerUser before the bad argument is reached; using the rest fails.
    CmdLine pFirst = getopts({"-p", "-x"});
    EXPECT_TRUE(pFirst.has(O::PowerUser));
    EXPECT_EQ(testing::fatalText([&] { (void)pFirst.has(O::Debug); }), kUnknown + "-x");
    EXPECT_EQ(testing::fatalText([&] { (void)pFirst.script(); }), kUnknown + "-x");

    // The bad argument stands before the flag, or a script name before it examines its right.
    EXPECT_EQ(testing::fatalText([] { (void)getopts({"-x", "-p"}).has(O::PowerUser); }), kUnknown + "-x");
    EXPECT_EQ(testing::fatalText([] { (void)getopts({"a.dds", "-p", "-x"}).has(O::PowerUser); }), kUnknown + "-x");
    EXPECT_EQ(testing::fatalText([] { (void)getopts({"-d1", "-p", "-d2"}).has(O::PowerUser); }),
              "duplicate maximum duration option in command line arguments");
    // A flag that decides nothing about the mode asked for lets the walk go on.
    EXPECT_EQ(testing::fatalText([] { (void)getopts({"-v", "-x"}).has(O::PowerUser); }), kUnknown + "-x");
    EXPECT_FALSE(getopts({"-v", "-d1"}).has(O::PowerUser));
}

}  // namespace
}  // namespace vt
