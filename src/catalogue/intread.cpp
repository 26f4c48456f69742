/*
 * Reads one integer from the front of a text in a single forward pass: blanks, opening
 * parentheses, sign, base prefix, digits, closing parentheses. The magnitude is gathered unsigned
 * and gets its sign at the end. Every refusal is an empty result.
 */
#include "catalogue/intread.h"

#include <cstddef>
#include <limits>

namespace vt {
namespace {

// The length in bytes of the white-space character at pos (0 when there is none): the ASCII
// blanks and controls, and the Unicode space separators written in UTF-8.
std::size_t spaceAt(std::string_view t, std::size_t pos) {
    if (pos >= t.size()) return 0;
    unsigned char c = static_cast<unsigned char>(t[pos]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    auto byte = [&](std::size_t k) { return pos + k < t.size() ? static_cast<unsigned char>(t[pos + k]) : 0u; };
    if (c == 0xC2 && byte(1) == 0xA0) return 2;                                    // U+00A0
    if (c == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;                 // U+1680
    if (c == 0xE2 && byte(1) == 0x80 && (byte(2) <= 0x8A || byte(2) == 0xAF)) {    // U+2000..200A, U+202F
        // The upper bound above also lets through ASCII bytes and the 0 that stands for a missing
        // byte, so a cut-off sequence is turned away here.
        return byte(2) >= 0x80 ? 3 : 0;
    }
    if (c == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;                 // U+205F
    if (c == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;                 // U+3000
    return 0;
}

void skipSpace(std::string_view t, std::size_t& pos) {
    while (std::size_t n = spaceAt(t, pos)) pos += n;
}

bool isDec(char c) { return c >= '0' && c <= '9'; }
bool isOct(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return isDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned digitValue(char c) {
    if (isDec(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

}  // namespace

std::optional<IntReading> readInteger(std::string_view t) {
    std::size_t pos = 0;
    // Positions past the end read as a character that is no digit, sign or parenthesis, so the
    // lookahead below needs no length checks.
    auto at = [&](std::size_t p) { return p < t.size() ? t[p] : '\0'; };
    skipSpace(t, pos);
    std::size_t opens = 0;
    while (at(pos) == '(') {
        ++opens;
        ++pos;
        skipSpace(t, pos);
    }
    bool negative = false;
    if (at(pos) == '-') {
        negative = true;
        ++pos;
        skipSpace(t, pos);
    }
    if (!isDec(at(pos))) return std::nullopt;

    unsigned base = 10;
    bool (*isDigit)(char) = isDec;
    // The prefix counts only with a valid digit behind it: "0x1F" is 31, while "0xg" is 0 with
    // "xg" left over.
    if (at(pos) == '0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X') && isHex(at(pos + 2))) {
        base = 16;
        isDigit = isHex;
        pos += 2;
    } else if (at(pos) == '0' && (at(pos + 1) == 'o' || at(pos + 1) == 'O') && isOct(at(pos + 2))) {
        base = 8;
        isDigit = isOct;
        pos += 2;
    }
    // The magnitude may reach 2^63 for the most negative number; anything beyond is refused.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t{std::numeric_limits<std::int64_t>::max()};
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; isDigit(at(pos)); ++pos) {
        unsigned d = digitValue(at(pos));
        // Testing before multiplying keeps the product from wrapping. After 922337203685477580,
        // the digit 8 is refused for a positive number but accepted for a negative one, whose
        // limit is one higher.
        if (magnitude > (limit - d) / base) tooLarge = true;
        else magnitude = magnitude * base + d;
    }
    if (base == 10) {
        // "2.5" and "3e4" are refused whole, while "2." reads as 2 and "3em" as 3. Hexadecimal
        // skips this, since e is a digit there.
        if (at(pos) == '.' && isDec(at(pos + 1))) return std::nullopt;
        if (at(pos) == 'e' || at(pos) == 'E') {
            std::size_t p = pos + 1;
            if (at(p) == '+' || at(p) == '-') ++p;
            if (isDec(at(p))) return std::nullopt;
        }
    }
    if (tooLarge) return std::nullopt;
    for (; opens > 0; --opens) {
        skipSpace(t, pos);
        if (at(pos) != ')') return std::nullopt;
        ++pos;
    }
    IntReading r;
    // Negating while still unsigned lets a magnitude of 2^63 become the lowest 64-bit value;
    // negating it after the cast would overflow.
    r.value = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
    r.rest = std::string(t.substr(pos));
    return r;
}

}  // namespace vt
