// Keys and lines from one shared byte source, as the program sees them in tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "platform/console.h"

namespace vt {
namespace {

// Reads until readLine gives nullopt. An empty line is an optional holding "", so it is collected
// and does not end the loop.
std::vector<std::string> allLines(Input& in) {
    std::vector<std::string> out;
    while (auto l = in.readLine()) out.push_back(*l);
    return out;
}

struct LineCase {
    // Also becomes the suffix of the generated test name, so it must be unique and made only of
    // letters, digits or underscores.
    const char* name;
    std::string bytes;
    // The expected lines, without their terminators.
    std::vector<std::string> lines;
};

// Names the row when a case fails.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineSplitting : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSplitting, YieldsTheLinesAndThenEndOfInput) {
    ScriptedInput in(GetParam().bytes);
    EXPECT_EQ(allLines(in), GetParam().lines);
    EXPECT_EQ(in.readLine(), std::nullopt) << "end of input stays reached";
}

// A newline ends a line and does not begin another: "\n\r\n\n" holds three empty lines, not four,
// and "abc\n" holds one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    ::testing::Values(LineCase{"Empty", "", {}},
                      LineCase{"OneLine", "abc\n", {"abc"}},
                      LineCase{"LastLineWithoutNewline", "abc\ndef", {"abc", "def"}},
                      LineCase{"CrLfIsOneNewline", "abc\r\ndef\r\n", {"abc", "def"}},
                      LineCase{"EmptyLines", "\n\r\n\n", {"", "", ""}},
                      LineCase{"LoneCrIsKept", "a\rb\n", {"a\rb"}},
                      LineCase{"CrLfSplitFromLastLine", "x\r\ny", {"x", "y"}},
                      LineCase{"BlanksAreKept", "  a b  \n", {"  a b  "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedInput, KeysAndLinesShareOneStreamOfBytes) {
    ScriptedInput in("yname one\r\nnq\nrest");
    // The key read takes one byte and leaves "name one\r\n" for the line read that follows.
    EXPECT_EQ(in.readKey(), 'y');
    EXPECT_EQ(in.readLine(), "name one");
    EXPECT_EQ(in.readKey(), 'n');
    EXPECT_EQ(in.readKey(), 'q');
    EXPECT_EQ(in.readKey(), '\n') << "a key read takes the newline as a key";
    EXPECT_EQ(in.readLine(), "rest");
    EXPECT_EQ(in.readKey(), std::nullopt);
    EXPECT_EQ(in.readLine(), std::nullopt);
}

TEST(ScriptedInput, AKeyReadInsideACrLfLeavesTheLfAsAnEmptyLine) {
    ScriptedInput in("a\r\nb\n");
    EXPECT_EQ(in.readKey(), 'a');
    EXPECT_EQ(in.readKey(), '\r');
    // The '\r' is already gone as a key, so "\nb\n" remains and the lone '\n' ends a line with
    // nothing in it.
    EXPECT_EQ(in.readLine(), "");
    EXPECT_EQ(in.readLine(), "b");
}

TEST(ScriptedInput, KeyCodesAreNonNegativeByteValues) {
    // The explicit length is needed: built from the bare literal, the string would stop at the NUL
    // and lose both it and the 'z'.
    ScriptedInput in(std::string("\xe9\x03\0z", 4));
    // As a signed char this byte would be -23; the key code must be 233, so that no byte can look
    // like a negative value.
    EXPECT_EQ(c_getch(in), 0xe9);
    // Byte 3 is what CTRL-C types; from this source it arrives as an ordinary key.
    EXPECT_EQ(c_getch(in), 3);
    EXPECT_EQ(getHiddenChar(in), '\0');
    EXPECT_EQ(getHiddenChar(in), 'z');
}

TEST(ScriptedInput, HighByteConvertsBackToTheSameChar) {
    ScriptedInput in("\xe9");
    // getHiddenChar is compared as a char, which may be negative for this byte, whereas c_getch
    // gives 233 for it.
    EXPECT_EQ(getHiddenChar(in), '\xe9');
}

// readKey and readLine report the end as nullopt; c_getch and getLine turn that into an exception
// whose text names the operation that failed.
TEST(ScriptedInput, EndOfInputIsAnIoFailureNamingStreamAndOperation) {
    ScriptedInput in("k");
    EXPECT_EQ(c_getch(in), 'k');
    try {
        c_getch(in);
        FAIL() << "a key read past the end must fail";
    } catch (const IoFailure& e) {
        EXPECT_STREQ(e.what(), "standard input: reading a key: end of input");
    }
    try {
        getLine(in);
        FAIL() << "a line read past the end must fail";
    } catch (const IoFailure& e) {
        EXPECT_STREQ(e.what(), "standard input: reading a line: end of input");
    }
    // The end is not used up by the earlier failures: a further read fails as well.
    EXPECT_THROW(getHiddenChar(in), IoFailure);
}

TEST(ScriptedInput, GetLineReturnsALastLineWithoutNewlineBeforeFailing) {
    ScriptedInput in("only");
    EXPECT_EQ(getLine(in), "only");
    EXPECT_THROW(getLine(in), IoFailure);
}

}  // namespace
}  // namespace vt
