// Fuzz target for the configuration script front end: the lexer, both grammars and the text
// form of what they build. Any input must end in configurations, a syntax error or (for bytes
// that are no UTF-8) an I/O failure; nothing else may escape, and the sanitizers watch memory
// and undefined behaviour on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "configuration/check.h"
#include "configuration/lexer.h"
#include "configuration/parser.h"
#include "core/failure.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "schema_fuzz: %s\n", what);
    std::abort();
}

// A small catalogue to check parsed configurations against: a few courses (some of them named
// as in the seed corpus) and a public and a hidden set.
const vt::Symtree& checkTable() {
    static const vt::Symtree table = [] {
        auto course = [](const std::string& name, std::int64_t credit) {
            return vt::PlainCourse(name, name, credit, vt::Courses{}, std::vector<vt::PC>{},
                                   [](const std::string&, std::int64_t) { return true; }, std::nullopt,
                                   std::nullopt, vt::Courses{}, vt::Courses{});
        };
        auto inSet = [](std::vector<std::string> names) {
            return vt::CourseSet([names](const vt::Course& c) {
                if (vt::isBlockC(c)) return true;
                for (const std::string& n : names)
                    if (c->nameof == n) return true;
                return false;
            });
        };
        vt::Symtree t = vt::Nsym();
        for (const char* n : {"ALPHA101", "BETA202", "GAMMA303", "DELTA404", "a", "b", "x", "M"})
            t = vt::incst(course(n, 6), t);
        t = vt::inpst(vt::SS{true, "SETX", inSet({"ALPHA101", "GAMMA303"})}, t);
        t = vt::inpst(vt::SS{false, "SETY", inSet({"BETA202"})}, t);
        return t;
    }();
    return table;
}

// Every token but the end consumes input, so a script of n bytes has at most n tokens.
void lexAll(std::string_view text) {
    vt::ScriptLexer lx(text, 1, "fuzz");
    for (std::size_t n = 0;; ++n) {
        if (n > text.size()) broken("lexer does not reach the end of input");
        vt::Token t = lx.lexer();
        if (t.kind == vt::TokenKind::TokenDefschema) broken("lexer produced TokenDefschema");
        if (t.kind == vt::TokenKind::TokenEOF) break;
    }
    if (lx.lexer().kind != vt::TokenKind::TokenEOF) broken("lexer reads on after the end");
}

struct Outcome {
    bool ok = false;
    std::string text;  // records' text forms, or the message
};

template <class Parse>
Outcome parseWith(Parse parse, std::string_view text) {
    Outcome o;
    try {
        std::vector<vt::SchemaDef> ds = parse(text, 1, "fuzz.dds");
        o.ok = true;
        for (const vt::SchemaDef& d : ds) o.text += vt::showSchemaDef(d) + "\n";
        // The configuration check never fails, whatever the script held.
        const vt::OptionSet opts{vt::Options::PowerUser};
        for (const vt::SchemaDef& d : ds) o.text += vt::checkschema(checkTable(), opts, d);
    } catch (const vt::ScriptSyntaxError& e) {
        o.text = e.what();
        if (o.text.rfind("fatal parse error: \"", 0) != 0 || o.text.back() != '\n') broken("malformed parse error");
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        lexAll(text);
    } catch (const vt::IoFailure&) {
        // Not UTF-8: the parsers may still stop at a syntax error before the bad bytes.
    }
    Outcome plain, power;
    bool powerIo = false;
    try {
        plain = parseWith(vt::schemaParse, text);
    } catch (const vt::IoFailure&) {
        // Not UTF-8: the plain grammar read nothing, so there is nothing to compare.
    }
    try {
        power = parseWith(vt::powerParse, text);
    } catch (const vt::IoFailure&) {
        powerIo = true;
    }
    // The power-user grammar extends the plain one: what the plain grammar reads, it reads alike.
    if (plain.ok && !(power.ok && power.text == plain.text)) broken("power grammar disagrees with plain grammar");
    if (plain.ok && powerIo) broken("power grammar fails to read what the plain grammar read");
    return 0;
}
