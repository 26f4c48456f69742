#pragma once
// Reading an integer typed by a person: option values, dialog answers and the credit of a
// "NULL" element of a configuration all go through this one reader.
//
// Accepted: white space first; an optional minus sign, which white space may follow; decimal
// digits, or 0x/0X and hexadecimal digits, or 0o/0O and octal digits (a 0 with no such digit
// after the x or o is the number 0); the signed number may stand inside balanced parentheses
// with white space around each one. Not accepted: a plus sign, a minus sign in front of a
// parenthesis, a decimal number that goes on as a fraction (".5") or an exponent ("e3", "E-2"),
// and a number outside the signed 64-bit range. What follows the number is handed back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

struct IntReading {
    std::int64_t value = 0;
    std::string rest;  // the text after the number (and its closing parentheses)
    bool operator==(const IntReading&) const = default;
};

std::optional<IntReading> readInteger(std::string_view text);

}  // namespace vt
