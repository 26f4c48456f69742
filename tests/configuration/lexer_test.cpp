/*
 * Feeds short texts to ScriptLexer and checks the tokens, the line count, the source name and the
 * failure on malformed UTF-8. The tables run through lexAll, which turns a whole text into strings
 * that can be compared at once. The source-name and decoding tests call lexer() step by step
 * instead, because a directive or a bad byte takes effect when the lexer reaches it and not when
 * it is constructed.
 */
#include "configuration/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"

namespace vt {
namespace {

// Every token up to and including TokenEOF, each as "<describe>@<line after it>".
std::vector<std::string> lexAll(std::string_view text, std::int64_t firstLine = 1) {
    ScriptLexer lx(text, firstLine, "f");
    std::vector<std::string> out;
    // The bound ends the loop if TokenEOF never comes; the list then lacks its last entry and the
    // comparison fails.
    for (int i = 0; i < 100; ++i) {
        Token t = lx.lexer();
        // The line is read after the token was taken, so a token that swallows its newline shows
        // the following line: the string in "abc, newline, X gives @2.
        out.push_back(describe(t) + "@" + std::to_string(lx.line()));
        if (t.kind == TokenKind::TokenEOF) break;
    }
    return out;
}

using V = std::vector<std::string>;

struct LexCase {
    const char* what;
    // A std::string rather than a char pointer, so that a row can hold a NUL byte; that row passes
    // the length 3 explicitly.
    std::string input;
    V tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type.
void PrintTo(const LexCase& c, std::ostream* os) { *os << c.what; }

class LexTable : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexTable, TokensAndLines) {
    const LexCase& c = GetParam();
    EXPECT_EQ(lexAll(c.input), c.tokens) << c.what;
}

// An integer may go up to 9223372036854775807, the largest signed 64-bit value. One more turns the
// whole run of digits into a single TokenBadOther, and lexing goes on after it. A line comment cut
// off by the end of input still counts as a line, hence TokenEOF@2 for "a --x". Some literals are
// split, as in "\xA9" "1", because a hex escape takes in all hex digits that follow, and the 1
// would become part of it.
const LexCase kLexCases[] = {
    {"empty script", "", {"TokenEOF@1"}},
    {"only blanks and newlines", " \t\n\n", {"TokenEOF@3"}},
    {"int then name without separator", "12abc", {"TokenInt 12@1", "TokenunqName [abc]@1", "TokenEOF@1"}},
    {"digits inside a name", "abc12", {"TokenunqName [abc12]@1", "TokenEOF@1"}},
    {"minus between ints", "3-4", {"TokenInt 3@1", "TokenBadOther@1", "TokenInt 4@1", "TokenEOF@1"}},
    {"no sign on ints", "-5", {"TokenBadOther@1", "TokenInt 5@1", "TokenEOF@1"}},
    {"leading zeros", "007", {"TokenInt 7@1", "TokenEOF@1"}},
    {"largest int", "9223372036854775807", {"TokenInt 9223372036854775807@1", "TokenEOF@1"}},
    {"int one past the largest is refused", "9223372036854775808 x",
     {"TokenBadOther@1", "TokenunqName [x]@1", "TokenEOF@1"}},
    {"twenty nines are refused", "99999999999999999999", {"TokenBadOther@1", "TokenEOF@1"}},
    {"2^64 is refused, not wrapped to 0", "18446744073709551616", {"TokenBadOther@1", "TokenEOF@1"}},
    {"long run of zeros is small", "000000000000000000000000000042", {"TokenInt 42@1", "TokenEOF@1"}},
    {"apostrophes and underscores inside names", "don't a'' x_1",
     {"TokenunqName [don't]@1", "TokenunqName [a'']@1", "TokenunqName [x_1]@1", "TokenEOF@1"}},
    {"name cannot start with apostrophe", "'x", {"TokenBadOther@1", "TokenunqName [x]@1", "TokenEOF@1"}},
    {"name cannot start with underscore", "_x", {"TokenBadOther@1", "TokenunqName [x]@1", "TokenEOF@1"}},
    {"non-ASCII letters, marks and digits after the first letter",
     "x\xC3\xA9" "1 y\xD9\xA1 z\xCC\x81",
     {"TokenunqName [x\xC3\xA9" "1]@1", "TokenunqName [y\xD9\xA1]@1", "TokenunqName [z\xCC\x81]@1",
      "TokenEOF@1"}},
    {"non-ASCII upper-case first letter", "\xC3\x89t\xC3\xA9", {"TokenunqName [\xC3\x89t\xC3\xA9]@1", "TokenEOF@1"}},
    {"first letter of category Lo", "\xC2\xAA" "b", {"TokenBadOther@1", "TokenunqName [b]@1", "TokenEOF@1"}},
    {"string closed by end of line counts the newline", "\"abc\nX",
     {"TokenString [abc]@2", "TokenunqName [X]@2", "TokenEOF@2"}},
    {"string closed by end of input", "\"ab c", {"TokenString [ab c]@1", "TokenEOF@1"}},
    {"lone double quote at end", "\"", {"TokenString []@1", "TokenEOF@1"}},
    {"empty string", "\"\"", {"TokenString []@1", "TokenEOF@1"}},
    {"empty pattern", "<>", {"TokenSubstringset []@1", "TokenEOF@1"}},
    {"string keeps backslash, hash, closer and comment marks", "\"a\\b#c>--d{-\"",
     {"TokenString [a\\b#c>--d{-]@1", "TokenEOF@1"}},
    {"pattern keeps double quote, hash, '<' and blanks", "<a\"b #<c>",
     {"TokenSubstringset [a\"b #<c]@1", "TokenEOF@1"}},
    {"pattern closed by end of line", "<ab\nc", {"TokenSubstringset [ab]@2", "TokenunqName [c]@2", "TokenEOF@2"}},
    {"carriage return kept inside a string", "\"a\rb\"", {"TokenString [a\rb]@1", "TokenEOF@1"}},
    {"unclosed block comment reports the last line", "a {- x\ny\n",
     {"TokenunqName [a]@1", "TokenBadOther@3", "TokenEOF@3"}},
    {"'{-}' opens and does not close", "{-}", {"TokenBadOther@1", "TokenEOF@1"}},
    {"block comments do not nest", "{- a {- b -} c -}",
     {"TokenunqName [c]@1", "TokenBadOther@1", "TokenBadOther@1", "TokenEOF@1"}},
    {"block comment ended after a dash run", "{- x --} y", {"TokenunqName [y]@1", "TokenEOF@1"}},
    {"block comment counts its newlines", "{-\n\n-}a", {"TokenunqName [a]@3", "TokenEOF@3"}},
    {"lone dash", "-", {"TokenBadOther@1", "TokenEOF@1"}},
    {"lone brace", "{", {"TokenBadOther@1", "TokenEOF@1"}},
    {"closing brace", "}", {"TokenBadOther@1", "TokenEOF@1"}},
    {"closing angle", ">", {"TokenBadOther@1", "TokenEOF@1"}},
    {"dash before newline reports its own line", "-\n", {"TokenBadOther@1", "TokenEOF@2"}},
    {"line comment needs no blank", "abc--x\ny", {"TokenunqName [abc]@1", "TokenunqName [y]@2", "TokenEOF@2"}},
    {"line comment at the end still ends a line", "a --x", {"TokenunqName [a]@1", "TokenEOF@2"}},
    {"blanks of several kinds", "a\t\v\f\r\xC2\xA0" "b\xE2\x80\x83" "c",
     {"TokenunqName [a]@1", "TokenunqName [b]@1", "TokenunqName [c]@1", "TokenEOF@1"}},
    {"line separator is bad", "\xE2\x80\xA8", {"TokenBadOther@1", "TokenEOF@1"}},
    {"next-line character is bad", "\xC2\x85", {"TokenBadOther@1", "TokenEOF@1"}},
    {"NUL is bad", std::string("a\0b", 3), {"TokenunqName [a]@1", "TokenBadOther@1", "TokenunqName [b]@1", "TokenEOF@1"}},
    {"non-ASCII digit cannot start a token", "\xD9\xA1", {"TokenBadOther@1", "TokenEOF@1"}},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexTable, ::testing::ValuesIn(kLexCases));

const LexCase kDirectiveCases[] = {
    {"newschema and schema", "#newschema #schema", {"TokenSchema@1", "TokenSubschema@1", "TokenEOF@1"}},
    {"every keyword",
     "#atleast #atmost #block #courses #extends #musthave #nowhere #priority #priors #somewhere #totalfrom",
     {"TokenAtleast@1", "TokenAtmost@1", "TokenBlock@1", "TokenCourses@1", "TokenExtends@1",
      "TokenMusthave@1", "TokenNowhere@1", "TokenPriority@1", "TokenPriors@1", "TokenSomewhere@1",
      "TokenTotalfrom@1", "TokenEOF@1"}},
    {"prefix of a keyword", "#prior", {"TokenBadHash@1", "TokenEOF@1"}},
    {"keywords are lower case", "#Block #BLOCK", {"TokenBadHash@1", "TokenBadHash@1", "TokenEOF@1"}},
    {"a letter lengthens the word", "#blocks #nowheres #block\xC3\xA9",
     {"TokenBadHash@1", "TokenBadHash@1", "TokenBadHash@1", "TokenEOF@1"}},
    {"a digit ends the word", "#block2", {"TokenBlock@1", "TokenInt 2@1", "TokenEOF@1"}},
    {"an underscore ends the word", "#block_x", {"TokenBlock@1", "TokenBadOther@1", "TokenunqName [x]@1", "TokenEOF@1"}},
    {"words of messages are no keywords", "#publicwith #partitions #course",
     {"TokenBadHash@1", "TokenBadHash@1", "TokenBadHash@1", "TokenEOF@1"}},
    {"empty word before a blank", "# a", {"TokenBadHash@1", "TokenunqName [a]@1", "TokenEOF@1"}},
    {"empty word before a newline leaves the newline", "#\na", {"TokenBadHash@1", "TokenunqName [a]@2", "TokenEOF@2"}},
    {"hash hash", "##", {"TokenBadHash@1", "TokenBadOther@1", "TokenEOF@1"}},
    {"hash at the very end", "a #", {"TokenunqName [a]@1", "TokenBadOther@1", "TokenEOF@1"}},
    {"line directive then name", "#1x", {"TokenunqName [x]@1", "TokenEOF@1"}},
    {"line directive with leading zeros", "#007 a\nb", {"TokenunqName [a]@7", "TokenunqName [b]@8", "TokenEOF@8"}},
    {"line directive zero", "#0 a", {"TokenunqName [a]@0", "TokenEOF@0"}},
    {"line directive at the start of a line", "x\n#12 a\nb",
     {"TokenunqName [x]@1", "TokenunqName [a]@12", "TokenunqName [b]@13", "TokenEOF@13"}},
    {"line directive beyond 64 bits is refused", "#18446744073709551617 a",
     {"TokenBadOther@1", "TokenunqName [a]@1", "TokenEOF@1"}},
    {"largest line number, then a newline, is refused", "#9223372036854775807 a\nb",
     {"TokenunqName [a]@9223372036854775807", "TokenBadOther@9223372036854775807",
      "TokenunqName [b]@9223372036854775807", "TokenEOF@9223372036854775807"}},
    {"several directives in a row", "#'s'#5#'t'#9 a", {"TokenunqName [a]@9", "TokenEOF@9"}},
    {"source name spanning a newline does not count it", "#'a\nb' x\ny",
     {"TokenunqName [x]@1", "TokenunqName [y]@2", "TokenEOF@2"}},
    {"unclosed source name", "a\n#'abc\nd", {"TokenunqName [a]@1", "TokenBadOther@2", "TokenEOF@2"}},
};

// The same fixture runs a second table; the differing prefix keeps the two sets of test names
// apart.
INSTANTIATE_TEST_SUITE_P(Directives, LexTable, ::testing::ValuesIn(kDirectiveCases));

// The name changes when the lexer passes the directive on its way to the next token, so it is
// still "orig" before the first call. The unclosed third directive leaves the name as the second
// one set it. Calls after the end keep giving TokenEOF.
TEST(LexerSourceName, DirectiveReplacesAndUnclosedKeepsIt) {
    ScriptLexer lx("#'first' a #'' b #'never", 1, "orig");
    EXPECT_EQ(lx.sourceName(), "orig");
    EXPECT_EQ(describe(lx.lexer()), "TokenunqName [a]");
    EXPECT_EQ(lx.sourceName(), "first");
    EXPECT_EQ(describe(lx.lexer()), "TokenunqName [b]");
    EXPECT_EQ(lx.sourceName(), "");
    EXPECT_EQ(describe(lx.lexer()), "TokenBadOther");
    EXPECT_EQ(lx.sourceName(), "");
    EXPECT_EQ(describe(lx.lexer()), "TokenEOF");
    EXPECT_EQ(describe(lx.lexer()), "TokenEOF");
}

// Quotes have no meaning inside a source name: it ends at the apostrophe of "it's", and the s
// behind it becomes the first token.
TEST(LexerSourceName, NameRunsToAnApostropheInsideAString) {
    ScriptLexer lx("#'x \"it's\" y", 1, "orig");
    EXPECT_EQ(describe(lx.lexer()), "TokenunqName [s]");
    EXPECT_EQ(lx.sourceName(), "x \"it");
}

// The given number is used as it is, negative ones included, and counts up from there: -3, then
// -2.
TEST(LexerFirstLine, StartsAtTheGivenLine) {
    EXPECT_EQ(lexAll("a\nb", -3), (V{"TokenunqName [a]@-3", "TokenunqName [b]@-2", "TokenEOF@-2"}));
}

// Bytes that are no UTF-8 fail only when the lexer reaches them.
struct DecodeCase {
    const char* what;
    std::string input;
    // For "abc" followed by a bad byte this is 0: finding the end of the name means reading the
    // next character, so the name itself is not delivered.
    int tokensBefore;  // tokens delivered before the failure
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class LexDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(LexDecode, FailsWhereTheBadBytesAreReached) {
    const DecodeCase& c = GetParam();
    ScriptLexer lx(c.input, 1, "script.dds");
    for (int i = 0; i < c.tokensBefore; ++i) {
        Token t = lx.lexer();
        // Reaching the end early would mean that the bad bytes had been passed over.
        ASSERT_NE(t.kind, TokenKind::TokenEOF) << c.what;
    }
    try {
        lx.lexer();
        FAIL() << c.what << ": no failure";
    } catch (const IoFailure& e) {
        // The message has to name the source, here the one given to the constructor.
        EXPECT_NE(std::string(e.what()).find("script.dds"), std::string::npos) << e.what();
    }
}

// UTF-8 requires the shortest form, so C0 80 for NUL and E0 80 AF for a slash are malformed. ED A0
// 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code
// point. Comments are decoded as well, so a bad byte inside one fails just as it does in a string.
const DecodeCase kDecodeCases[] = {
    {"stray continuation byte", "a b \x80", 2},
    {"invalid lead byte", "\xFF", 0},
    {"overlong NUL", "\xC0\x80", 0},
    {"overlong slash", "\xE0\x80\xAF", 0},
    {"surrogate", "\xED\xA0\x80", 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"truncated sequence at the end", "a \xC3", 1},
    {"inside a line comment", "a -- \xFE\nb", 1},
    {"inside a block comment", "{- \xFE -}", 0},
    {"inside a string", "\"ab\xFF\"", 0},
    {"inside a source-name directive", "#'\xFF'", 0},
    {"right after a name", "abc\xFF", 0},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexDecode, ::testing::ValuesIn(kDecodeCases));

}  // namespace
}  // namespace vt
