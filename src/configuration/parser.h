#pragma once
// Parser of the configuration script language, with its two grammars: the plain one and the
// power-user one (which adds set credit limits and a priority section).
//
// The parser reads one token of lookahead and stops at the first token that cannot continue a
// valid beginning of a script, so the line it reports is the line of that token (the line on
// which it ends; after the end of input for a script that stops too early).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/schema.h"
#include "configuration/lexer.h"

namespace vt {

// A syntax error in a configuration script. Its what() is the whole parse-error message,
// "fatal parse error: " + quoted source name + "; line: " + line + "\n". Distinct from
// IoFailure (which a script that cannot be decoded raises) and from Fatal.
struct ScriptSyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The parse-error message for a source name and line.
std::string parseErrorMessage(std::string_view sourceName, std::int64_t line);

// Ends the parse: throws ScriptSyntaxError with the message for the lexer's current source name
// and line. The offending token does not enter the message.
[[noreturn]] void parseError(const Token& offending, const ScriptLexer& state);

// The configurations of a script, in script order. Throw ScriptSyntaxError at the first syntax
// error and IoFailure when the lexer reaches bytes that are no UTF-8.
std::vector<SchemaDef> schemaParse(ScriptSource text, std::int64_t firstLine, const std::string& sourceName);
std::vector<SchemaDef> powerParse(ScriptSource text, std::int64_t firstLine, const std::string& sourceName);

}  // namespace vt
