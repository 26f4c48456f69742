#pragma once
// Lexer of the configuration script language.
//
// The lexer cuts the script into tokens on demand: the parser asks for one token at a time and
// nothing is read ahead of it. Besides the tokens, it keeps the line counter and the source
// name that a parse-error message reports; both change only as the lexer reads (newlines, line
// and source-name directives), so they always describe the token just delivered.
//
// The script arrives as UTF-8 bytes and is decoded as it is read: a byte sequence that is not
// UTF-8 fails (IoFailure) only when the lexer reaches it, so an earlier syntax error is still
// the one reported. Input that fits no token is never reported here: it becomes TokenBadOther
// (or TokenBadHash for a '#' directive that is no keyword), which the grammar accepts nowhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vt {

// The 21 token variants, in this order. TokenDefschema is never produced by any input.
enum class TokenKind : std::uint8_t {
    TokenDefschema,
    TokenSchema,     // #newschema
    TokenSubschema,  // #schema
    TokenExtends,
    TokenPriors,
    TokenCourses,
    TokenBlock,
    TokenTotalfrom,
    TokenAtmost,
    TokenAtleast,
    TokenSomewhere,
    TokenNowhere,
    TokenPriority,
    TokenMusthave,
    TokenInt,           // num
    TokenString,        // text
    TokenunqName,       // text
    TokenBadHash,
    TokenBadOther,
    TokenSubstringset,  // text
    TokenEOF,
};

// The variant's name, e.g. "TokenBlock".
std::string_view tokenKindName(TokenKind k) noexcept;

struct Token {
    TokenKind kind = TokenKind::TokenEOF;
    std::int64_t num = 0;  // TokenInt only
    std::string text;      // TokenString, TokenunqName, TokenSubstringset only (UTF-8, as written)

    friend bool operator==(const Token&, const Token&) = default;
};

// A readable form for test failures: the variant name and its value, if any.
std::string describe(const Token& t);

// The bytes of a script as the lexer reads them: a text held whole, or bytes pulled from a
// reader as the lexer asks for them. Offsets count from the start of the script. Bytes that the
// lexer has let go (everything before the token it is reading) are dropped from the buffer in
// time, so reading a long script holds little more than its longest token.
class ScriptSource {
public:
    // Reads up to `cap` bytes into `buf`: at least one, or 0 at the end of the input.
    using Reader = std::function<std::size_t(char* buf, std::size_t cap)>;

    // The whole text, which must outlive the source.
    ScriptSource(std::string_view text) : view_(text) {}
    ScriptSource(const std::string& text) : view_(text) {}
    ScriptSource(const char* text) : view_(text) {}
    explicit ScriptSource(Reader reader) : reader_(std::move(reader)) {}

    // The bytes held from offset `at` on, reading until at least `want` of them are there or the
    // input has ended. Empty at the end. `at` must not lie before the last release.
    std::string_view from(std::size_t at, std::size_t want);
    // The bytes from `begin` to `end`, all already held.
    std::string_view slice(std::size_t begin, std::size_t end) const {
        return view_.substr(begin - base_, end - begin);
    }
    // Nothing before offset `at` will be asked for again.
    void release(std::size_t at) noexcept {
        if (at > released_) released_ = at;
    }

private:
    // Reads one more chunk; false at the end of the input.
    bool more();

    Reader reader_;
    std::string buf_;         // what the reader delivered and is still held
    std::string_view view_;   // the held bytes: the whole text, or buf_
    std::size_t base_ = 0;    // offset of view_'s first byte
    std::size_t released_ = 0;
    bool ended_ = false;
};

// The parse state shared by lexer and parser, and the lexer over it.
class ScriptLexer {
public:
    // `source`: the script (UTF-8). `firstLine`: the line number of the script's first line.
    // `sourceName`: the name a parse-error message shows, until a source-name directive replaces
    // it; it also names the script in a decoding failure.
    ScriptLexer(ScriptSource source, std::int64_t firstLine, std::string sourceName);

    // Reads the next token, skipping blanks, newlines, comments, line and source-name
    // directives. At the end of input, and at every call after it, delivers TokenEOF.
    Token lexer();

    std::int64_t line() const noexcept { return line_; }
    const std::string& sourceName() const noexcept { return source_; }

private:
    static constexpr char32_t kEnd = 0xFFFFFFFF;  // no character left

    // The character at byte offset `at` (kEnd past the end); `len` receives its byte length.
    // Throws IoFailure when the bytes there are no UTF-8.
    char32_t charAt(std::size_t at, std::size_t& len);
    char32_t peek(std::size_t& len) { return charAt(pos_, len); }

    // Adds 1 to the line counter; false when the counter is already at its largest value.
    bool newline() noexcept;

    Token bad() const { return Token{TokenKind::TokenBadOther, 0, {}}; }

    Token lexunqName(std::size_t start);
    Token lexString();
    Token lexSubstring();
    Token lexNum();
    // After a '#': a keyword token, a bad token, or nothing when a line or source-name
    // directive was read (the caller then reads on).
    std::optional<Token> lexHash();
    // Reads a text up to `closer` or the end of the line (whose newline it consumes and counts).
    Token lexQuoted(char closer, TokenKind kind);
    // Reads a run of ASCII digits; nothing when its value does not fit in 64 signed bits.
    std::optional<std::int64_t> digitRun();

    ScriptSource src_;
    std::size_t pos_ = 0;
    std::int64_t line_;
    std::string source_;
    std::string streamName_;
};

}  // namespace vt
