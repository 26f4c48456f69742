#include "configuration/lexer.h"

#include <limits>
#include <utility>

#include "catalogue/unicode_ranges.h"
#include "core/failure.h"

namespace vt {

namespace {

constexpr std::string_view kTokenNames[] = {
    "TokenDefschema", "TokenSchema",    "TokenSubschema", "TokenExtends",      "TokenPriors",
    "TokenCourses",   "TokenBlock",     "TokenTotalfrom", "TokenAtmost",       "TokenAtleast",
    "TokenSomewhere", "TokenNowhere",   "TokenPriority",  "TokenMusthave",     "TokenInt",
    "TokenString",    "TokenunqName",   "TokenBadHash",   "TokenBadOther",     "TokenSubstringset",
    "TokenEOF",
};
static_assert(std::size(kTokenNames) == static_cast<std::size_t>(TokenKind::TokenEOF) + 1);

bool isDigit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }

// Tab, line feed, vertical tab, form feed, carriage return and the space separators.
bool isBlank(char32_t c) noexcept {
    return (c >= 9 && c <= 13) || unicode::isSpaceSep(c);
}

}  // namespace

std::string_view tokenKindName(TokenKind k) noexcept {
    return kTokenNames[static_cast<std::size_t>(k)];
}

std::string describe(const Token& t) {
    std::string s(tokenKindName(t.kind));
    switch (t.kind) {
        case TokenKind::TokenInt:
            s += ' ';
            s += std::to_string(t.num);
            break;
        case TokenKind::TokenString:
        case TokenKind::TokenunqName:
        case TokenKind::TokenSubstringset:
            s += " [";
            s += t.text;
            s += ']';
            break;
        default:
            break;
    }
    return s;
}

std::string_view ScriptSource::from(std::size_t at, std::size_t want) {
    while (at + want > base_ + view_.size() && more()) {
    }
    if (at >= base_ + view_.size()) return {};
    return view_.substr(at - base_);
}

bool ScriptSource::more() {
    if (!reader_ || ended_) return false;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    // Drop the released bytes once they are at least half of what is held: each byte is moved
    // a bounded number of times on average.
    const std::size_t drop = released_ - base_;
    if (drop > 0 && drop * 2 >= buf_.size()) {
        buf_.erase(0, drop);
        base_ = released_;
    }
    const std::size_t held = buf_.size();
    buf_.resize(held + kChunk);
    const std::size_t n = reader_(buf_.data() + held, kChunk);
    buf_.resize(held + n);
    view_ = buf_;
    if (n == 0) ended_ = true;
    return n > 0;
}

ScriptLexer::ScriptLexer(ScriptSource source, std::int64_t firstLine, std::string sourceName)
    : src_(std::move(source)), line_(firstLine), source_(std::move(sourceName)), streamName_(source_) {}

char32_t ScriptLexer::charAt(std::size_t at, std::size_t& len) {
    // Only the bytes of this one character are waited for.
    std::string_view held = src_.from(at, 1);
    if (held.empty()) {
        len = 0;
        return kEnd;
    }
    const unsigned char b0 = static_cast<unsigned char>(held[0]);
    if (b0 < 0x80) {
        len = 1;
        return b0;
    }
    // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
    std::size_t n;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        n = 0, c = 0, min = 0;
    }
    if (n > 1) held = src_.from(at, n);
    const auto* p = reinterpret_cast<const unsigned char*>(held.data());
    bool ok = n != 0 && held.size() >= n;
    for (std::size_t i = 1; ok && i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) ok = false;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        throw IoFailure(streamName_ + ": read: not UTF-8 text (undecodable bytes on line " +
                        std::to_string(line_) + ")");
    }
    len = n;
    return c;
}

bool ScriptLexer::newline() noexcept {
    if (line_ == std::numeric_limits<std::int64_t>::max()) return false;
    ++line_;
    return true;
}

Token ScriptLexer::lexer() {
    for (;;) {
        src_.release(pos_);  // nothing before the next token is read again
        std::size_t len;
        const char32_t c = peek(len);
        if (c == kEnd) return Token{TokenKind::TokenEOF, 0, {}};
        if (c == U'\n') {
            pos_ += len;
            if (!newline()) return bad();
            continue;
        }
        if (isBlank(c)) {
            pos_ += len;
            continue;
        }
        if (unicode::isNameStart(c)) {
            const std::size_t start = pos_;
            pos_ += len;
            return lexunqName(start);
        }
        if (c == U'#') {
            pos_ += len;
            if (std::optional<Token> t = lexHash()) return std::move(*t);
            continue;  // a line or source-name directive: read on
        }
        if (c == U'"') {
            pos_ += len;
            return lexString();
        }
        if (c == U'<') {
            pos_ += len;
            return lexSubstring();
        }
        if (isDigit(c)) return lexNum();
        if (c == U'-') {
            pos_ += len;
            std::size_t len2;
            const char32_t d = peek(len2);
            if (d != U'-') return bad();  // also a '-' at the very end
            // Line comment: up to and including the next newline, or to the end of the input;
            // either way it ends a line.
            pos_ += len2;
            for (;;) {
                src_.release(pos_);
                const char32_t e = peek(len2);
                if (e == kEnd) break;
                pos_ += len2;
                if (e == U'\n') break;
            }
            if (!newline()) return bad();
            continue;
        }
        if (c == U'{') {
            pos_ += len;
            std::size_t len2;
            if (peek(len2) != U'-') return bad();
            pos_ += len2;
            // Block comment up to the first "-}"; comments do not nest.
            for (;;) {
                src_.release(pos_);
                const char32_t e = peek(len2);
                if (e == kEnd) return bad();
                pos_ += len2;
                if (e == U'\n') {
                    if (!newline()) return bad();
                } else if (e == U'-') {
                    std::size_t len3;
                    if (peek(len3) == U'}') {
                        pos_ += len3;
                        break;
                    }
                }
            }
            continue;
        }
        pos_ += len;
        return bad();
    }
}

Token ScriptLexer::lexunqName(std::size_t start) {
    for (;;) {
        std::size_t len;
        const char32_t c = peek(len);
        if (c == kEnd || !unicode::isNameChar(c)) break;
        pos_ += len;
    }
    return Token{TokenKind::TokenunqName, 0, std::string(src_.slice(start, pos_))};
}

Token ScriptLexer::lexQuoted(char closer, TokenKind kind) {
    const std::size_t start = pos_;
    for (;;) {
        std::size_t len;
        const char32_t c = peek(len);
        if (c == kEnd) break;
        if (c == static_cast<char32_t>(closer)) {
            std::string body(src_.slice(start, pos_));
            pos_ += len;
            return Token{kind, 0, std::move(body)};
        }
        if (c == U'\n') {
            // An unclosed text ends with its line; the newline goes with the token.
            std::string body(src_.slice(start, pos_));
            pos_ += len;
            if (!newline()) return bad();
            return Token{kind, 0, std::move(body)};
        }
        pos_ += len;
    }
    return Token{kind, 0, std::string(src_.slice(start, pos_))};
}

Token ScriptLexer::lexString() { return lexQuoted('"', TokenKind::TokenString); }

Token ScriptLexer::lexSubstring() { return lexQuoted('>', TokenKind::TokenSubstringset); }

std::optional<std::int64_t> ScriptLexer::digitRun() {
    // A value beyond the signed 64-bit range is refused rather than wrapped, so that a huge
    // credit or limit can never turn negative; the whole run is consumed either way.
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t v = 0;
    bool fits = true;
    for (;;) {
        std::size_t len;
        const char32_t c = peek(len);
        if (c == kEnd || !isDigit(c)) break;
        const std::uint64_t d = c - U'0';
        if (fits && v > (kMax - d) / 10) fits = false;
        if (fits) v = v * 10 + d;
        pos_ += len;
    }
    if (!fits) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

Token ScriptLexer::lexNum() {
    if (std::optional<std::int64_t> v = digitRun()) return Token{TokenKind::TokenInt, *v, {}};
    return bad();
}

}  // namespace vt
