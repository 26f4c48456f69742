#include "catalogue/text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vt {
namespace {

std::string streamed(std::string_view text) {
    std::ostringstream out;
    quotetext(out, text);
    return out.str();
}

struct QuoteCase {
    std::string text;
    std::string quoted;
};

// Every escape of the quoted form; the written form and the text form come from one escaper.
TEST(QuotedText, EscapesEveryCharacterVisibly) {
    const std::vector<QuoteCase> cases = {
        {"", R"("")"},
        {"s1", R"("s1")"},
        {"partB", R"("partB")"},
        {"A y1 Calculus & Algebra", R"("A y1 Calculus & Algebra")"},
        {"it's", R"("it's")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"~ !", R"("~ !")"},
        {std::string("\0\x01\x02\x03\x04\x05\x06", 7), R"("\NUL\SOH\STX\ETX\EOT\ENQ\ACK")"},
        {"\a\b\t\n\v\f\r", R"("\a\b\t\n\v\f\r")"},
        {"\x0e\x0f\x10\x11\x12\x13\x14\x15", R"("\SO\SI\DLE\DC1\DC2\DC3\DC4\NAK")"},
        {"\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f", R"("\SYN\ETB\CAN\EM\SUB\ESC\FS\GS\RS\US")"},
        {"\x7f", R"("\DEL")"},
        // SO before a capital H would read as SOH without the separator.
        {"\x0eH", R"("\SO\&H")"},
        {"\x0eh", R"("\SOh")"},
        {"x\x0e", R"("x\SO")"},
        // Above 127: the code point of the decoded character, separated from a following digit.
        {"Caf\xc3\xa9" "1", R"("Caf\233\&1")"},
        {"Caf\xc3\xa9" "a", R"("Caf\233a")"},
        {"\xc3\xa9", R"("\233")"},
        {"\xe2\x82\xac" "9", R"("\8364\&9")"},
        {"\xf0\x9f\x98\x80", R"("\128512")"},
        // A byte that is not UTF-8 stands for its own code.
        {"\xff" "0", R"("\255\&0")"},
        // The separator follows only a decimal escape or SO, never another escape.
        {"\t1", R"("\t1")"},
        {"\x01H", R"("\SOHH")"},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(showString(c.text), c.quoted) << "text form of " << c.quoted;
        EXPECT_EQ(streamed(c.text), c.quoted) << "written form of " << c.quoted;
    }
}

TEST(QuotedText, ListsHaveNoBlanks) {
    auto list = [](const std::vector<std::string>& texts) {
        std::ostringstream out;
        quotelist(out, texts);
        return out.str();
    };
    EXPECT_EQ(list({}), "[]");
    EXPECT_EQ(list({"s1"}), R"(["s1"])");
    EXPECT_EQ(list({"s1", "s2"}), R"(["s1","s2"])");
    EXPECT_EQ(list({"", "a\"b"}), R"(["","a\"b"])");
}

}  // namespace
}  // namespace vt
