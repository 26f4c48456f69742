#pragma once
// Text forms shared by every report: the quoted form of a text and the shown form of integers.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// A double quote, the text with escapes, a double quote. UTF-8 is decoded so that a character
// outside ASCII is written as one code (\233); a byte that is not valid UTF-8 is taken as the
// code of that byte.
std::string showString(std::string_view text);
// The same form written to a destination piece by piece.
void quotetext(std::ostream& out, std::string_view text);
// "[" + the quoted form of each text, joined by "," + "]" ("[]" for none), written to out.
void quotelist(std::ostream& out, const std::vector<std::string>& texts);

// Decimal; when parenthesise is set a negative number is written in parentheses, as where a
// number stands as an argument ("Just (-5)", a negative year in a term).
std::string showInt(std::int64_t n, bool parenthesise = false);

// "[" + items joined by "," + "]".
std::string bracketed(const std::vector<std::string>& items);

// The code points of a UTF-8 text (invalid bytes taken as their own code).
std::vector<char32_t> decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t cp);

}  // namespace vt
