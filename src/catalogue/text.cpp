/*
 * Turns texts, integers and lists into the notation the reports print. Quoting decodes UTF-8 into
 * code points and then escapes them one by one; showString and quotetext share one escaper and
 * differ only in where the pieces go. Quoted output is pure ASCII, since codes above 126 become
 * escapes.
 */
#include "catalogue/text.h"

namespace vt {

// No input fails: a byte that doesn't begin a well-formed sequence becomes its own code, and
// decoding resumes at the next byte. The bytes C3 A9 give (0x03 << 6) | 0x29 = 233, while C3
// followed by a plain A gives 195 and then 65.
std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length; a stray continuation byte, or one from
        // 0xF8 up, gets 0 and is treated as invalid.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The bounds test keeps the loop from reading past the end when the text stops in
        // mid-sequence.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Reject overlong forms, surrogates and values beyond the code space.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            out.push_back(b);
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

// Picks the shortest form by range, so 233 becomes the bytes C3 A9. The caller must pass a code of
// at most 0x10FFFF that is no surrogate, as neither is checked.
std::string encodeUtf8(char32_t cp) {
    std::string r;
    if (cp < 0x80) {
        r += static_cast<char>(cp);
    } else if (cp < 0x800) {
        r += static_cast<char>(0xC0 | (cp >> 6));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        r += static_cast<char>(0xE0 | (cp >> 12));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (cp >> 18));
        r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return r;
}

namespace {

// The one escaper of quoted texts: hands each piece of the quoted form to emit, in order.
template <class Emit>
void escapeQuoted(std::string_view text, Emit emit) {
    // Indexed by the character's code, 0 to 31, so the order matters: newline, code 10, finds "n"
    // and is written \n.
    static const char* const mnemonics[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",
                                              "b",   "t",   "n",   "v",   "f",   "r",   "SO",  "SI",
                                              "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                              "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::vector<char32_t> cps = decodeUtf8(text);
    emit("\"");
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        // At the end of the text next is 0, which is neither a digit nor H, so no separator
        // follows the last character.
        char32_t next = i + 1 < cps.size() ? cps[i + 1] : 0;
        if (c == '"') {
            emit("\\\"");
        } else if (c == '\\') {
            emit("\\\\");
        } else if (c >= 32 && c <= 126) {
            const char ch = static_cast<char>(c);
            // The view refers to a local variable, so emit must use the piece before it returns,
            // as both callers do.
            emit(std::string_view(&ch, 1));
        } else if (c == 127) {
            emit("\\DEL");
        } else if (c > 127) {
            emit("\\");
            // Code 233 followed by the digit 5 comes out as \233\&5, but followed by x as \233x.
            emit(std::to_string(static_cast<unsigned long>(c)));
            // A digit right after the number would otherwise read as part of it.
            if (next >= '0' && next <= '9') emit("\\&");
        } else {
            emit("\\");
            emit(mnemonics[c]);
            if (c == 14 && next == 'H') emit("\\&");  // "\SOH" would read as one character
        }
    }
    emit("\"");
}

}  // namespace

std::string showString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    escapeQuoted(text, [&out](std::string_view piece) { out += piece; });
    return out;
}

void quotetext(std::ostream& out, std::string_view text) {
    escapeQuoted(text, [&out](std::string_view piece) { out << piece; });
}

// Gives the same text as bracketed over showString results, without building the strings first.
void quotelist(std::ostream& out, const std::vector<std::string>& texts) {
    out << "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out << ",";
        quotetext(out, texts[i]);
    }
    out << "]";
}

std::string showInt(std::int64_t n, bool parenthesise) {
    std::string s = std::to_string(n);
    if (parenthesise && n < 0) return "(" + s + ")";
    return s;
}

// Items are joined as they stand, so callers must quote or show them beforehand.
std::string bracketed(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        out += items[i];
    }
    out += "]";
    return out;
}

}  // namespace vt
