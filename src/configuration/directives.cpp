// Directives of the configuration script: everything that begins with '#'.
//   #word     a clause keyword (exact, lower-case words only)
//   #digits   sets the line counter that parse errors report
//   #'name'   sets the source name that parse errors report
#include <array>
#include <utility>

#include "catalogue/unicode_ranges.h"
#include "configuration/lexer.h"

namespace vt {

namespace {

// Sorted by word.
constexpr std::array<std::pair<std::string_view, TokenKind>, 13> kKeywords{{
    {"atleast", TokenKind::TokenAtleast},
    {"atmost", TokenKind::TokenAtmost},
    {"block", TokenKind::TokenBlock},
    {"courses", TokenKind::TokenCourses},
    {"extends", TokenKind::TokenExtends},
    {"musthave", TokenKind::TokenMusthave},
    {"newschema", TokenKind::TokenSchema},
    {"nowhere", TokenKind::TokenNowhere},
    {"priority", TokenKind::TokenPriority},
    {"priors", TokenKind::TokenPriors},
    {"schema", TokenKind::TokenSubschema},
    {"somewhere", TokenKind::TokenSomewhere},
    {"totalfrom", TokenKind::TokenTotalfrom},
}};

}  // namespace

std::optional<Token> ScriptLexer::lexHash() {
    std::size_t len;
    const char32_t c = peek(len);
    if (c == kEnd) return bad();

    if (c == U'\'') {
        // Source name: everything up to the next apostrophe, newlines included (and not
        // counted). Without a closing apostrophe the directive is bad and changes nothing.
        const std::size_t start = pos_ + len;
        std::size_t at = start;
        for (;;) {
            std::size_t l;
            const char32_t d = charAt(at, l);
            if (d == kEnd) {
                pos_ = at;
                return bad();
            }
            if (d == U'\'') {
                source_.assign(src_.slice(start, at));
                pos_ = at + l;
                return std::nullopt;
            }
            at += l;
        }
    }

    if (c >= U'0' && c <= U'9') {
        // Line directive: the rest of this line counts as the given line.
        std::optional<std::int64_t> v = digitRun();
        if (!v) return bad();
        line_ = *v;
        return std::nullopt;
    }

    const std::size_t start = pos_;
    for (;;) {
        std::size_t l;
        const char32_t d = peek(l);
        if (d == kEnd || !unicode::isLetter(d)) break;
        pos_ += l;
    }
    const std::string_view word = src_.slice(start, pos_);
    for (const auto& [w, kind] : kKeywords) {
        if (w == word) return Token{kind, 0, {}};
    }
    return Token{TokenKind::TokenBadHash, 0, {}};
}

}  // namespace vt
