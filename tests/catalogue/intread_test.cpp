/*
 * Checks the reading of a signed 64-bit integer from the front of a text, and the credit taken
 * from a text that starts with NULL. A table of parameters drives the first test, each row pairing
 * an input with the value and unread rest it should give, or with no reading. The second test
 * repeats selected forms after the prefix to show that the same rules hold there.
 */
#include "catalogue/intread.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "catalogue/elements.h"

namespace vt {
namespace {

struct ReadCase {
    std::string text;
    std::optional<IntReading> want;
};
// Lets a failing row show its input text in the test report.
std::ostream& operator<<(std::ostream& o, const ReadCase& c) { return o << '"' << c.text << '"'; }

// The default rest is empty, which states that the whole text was consumed.
std::optional<IntReading> R(std::int64_t v, std::string rest = "") { return IntReading{v, std::move(rest)}; }
const std::optional<IntReading> none = std::nullopt;

class IntegerReading : public ::testing::TestWithParam<ReadCase> {};

// Comparing the whole optional checks the value, the rest and the refusal in one step.
TEST_P(IntegerReading, ReadsTheNumberAndHandsBackTheRest) {
    EXPECT_EQ(readInteger(GetParam().text), GetParam().want);
}

// A prefix without a valid digit falls back to the leading zero: "0o8" gives 0 with "o8" left. A
// decimal fraction refuses the whole text, so "1.5" is not 1 with ".5" left, yet the hexadecimal
// "0x1.5" is. A minus may stand inside parentheses but not before them. The size
// 0x8000000000000000 is one past the maximum and fits only with a minus.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerReading,
    ::testing::Values(
        // plain numbers, blanks, the rest
        ReadCase{"7", R(7)}, ReadCase{"  12", R(12)}, ReadCase{"\t\n 3", R(3)}, ReadCase{"7 terms", R(7, " terms")},
        ReadCase{"12abc", R(12, "abc")}, ReadCase{"1,000", R(1, ",000")}, ReadCase{"0", R(0)},
        ReadCase{"007", R(7)}, ReadCase{"\xC2\xA0" "5", R(5)}, ReadCase{"\xE3\x80\x80" "5", R(5)},
        // signs
        ReadCase{"-2", R(-2)}, ReadCase{"- 5", R(-5)}, ReadCase{"+5", none}, ReadCase{"-", none},
        ReadCase{"--5", none},
        // parentheses
        ReadCase{"(-5)", R(-5)}, ReadCase{"( ( 2021 ) )x", R(2021, "x")}, ReadCase{"(5))", R(5, ")")},
        ReadCase{"-(5)", none}, ReadCase{"(5", none}, ReadCase{"((5)", none}, ReadCase{"()", none},
        // hexadecimal and octal
        ReadCase{"0x10", R(16)}, ReadCase{"0X7E4", R(2020)}, ReadCase{"0xffz", R(255, "z")}, ReadCase{"0o17", R(15)},
        ReadCase{"0O7", R(7)}, ReadCase{"0x", R(0, "x")}, ReadCase{"0xg", R(0, "xg")}, ReadCase{"0o8", R(0, "o8")},
        ReadCase{"0b1", R(0, "b1")}, ReadCase{"-0x10", R(-16)}, ReadCase{"0x1.5", R(1, ".5")},
        // fractions and exponents of a decimal number give no reading; a bare point or e does
        ReadCase{"1.5", none}, ReadCase{"2e3", none}, ReadCase{"2E+1", none}, ReadCase{"1e-2", none},
        ReadCase{"12.", R(12, ".")}, ReadCase{"12e", R(12, "e")}, ReadCase{"12e+", R(12, "e+")},
        ReadCase{"2.x", R(2, ".x")}, ReadCase{"(1.5)", none},
        // nothing to read
        ReadCase{"", none}, ReadCase{"   ", none}, ReadCase{"abc", none}, ReadCase{"Nothing", none},
        ReadCase{"Just 8", none},
        // the signed 64-bit range: its ends are read, anything beyond is refused
        ReadCase{"9223372036854775807", R(INT64_MAX)}, ReadCase{"-9223372036854775808", R(INT64_MIN)},
        ReadCase{"9223372036854775808", none}, ReadCase{"-9223372036854775809", none},
        ReadCase{"18446744073709551616", none}, ReadCase{"0x7fffffffffffffff", R(INT64_MAX)},
        ReadCase{"0x8000000000000000", none}, ReadCase{"-0x8000000000000000", R(INT64_MIN)},
        ReadCase{"99999999999999999999999x", none}));

// Whatever follows the number is dropped, so "NULL6x" still gives 6, but a text the reader refuses
// gives no credit: "NULL1.5" is not 1. "NUL6" fails on the prefix itself.
TEST(NullCredit, ReadsTheCreditAfterNullWithTheSameReader) {
    EXPECT_EQ(nullCredit("NULL6"), 6);
    EXPECT_EQ(nullCredit("NULL6x"), 6);
    EXPECT_EQ(nullCredit("NULL 5"), 5);
    EXPECT_EQ(nullCredit("NULL-3"), -3);
    EXPECT_EQ(nullCredit("NULL(6)"), 6);
    EXPECT_EQ(nullCredit("NULL0x10"), 16);
    EXPECT_EQ(nullCredit("NULL0o10"), 8);
    EXPECT_EQ(nullCredit("NULL"), std::nullopt);
    EXPECT_EQ(nullCredit("NULL+5"), std::nullopt);
    EXPECT_EQ(nullCredit("NULL1.5"), std::nullopt);
    EXPECT_EQ(nullCredit("NULL99999999999999999999"), std::nullopt);
    EXPECT_EQ(nullCredit("NUL6"), std::nullopt);
}

}  // namespace
}  // namespace vt
