/*
 * Turns a script's tokens into configurations by recursive descent. Both entry points build a
 * fresh Parser, differing only in the flag that opens the power-user clauses, and run it once
 * through schemas(). Its methods share the lexer and the current token: the tests look at the
 * token, and the taking methods fetch the next one after using it. A token that fits nowhere ends
 * in parseError, which throws, so the configurations gathered so far are dropped.
 */
#include "configuration/parser.h"

#include <utility>

#include "catalogue/text.h"

namespace vt {

std::string parseErrorMessage(std::string_view sourceName, std::int64_t line) {
    return "fatal parse error: " + showString(sourceName) + "; line: " + std::to_string(line) + "\n";
}

void parseError(const Token& /*offending*/, const ScriptLexer& state) {
    throw ScriptSyntaxError(parseErrorMessage(state.sourceName(), state.line()));
}

namespace {

using K = TokenKind;

// Recursive descent over both grammars. Every clause is tried in the one order the grammar
// allows, and a token is consumed only when some valid script continues with it; so the first
// token that no valid script can continue with is the one rejected, as an LR parser would.
class Parser {
public:
    Parser(ScriptSource text, std::int64_t firstLine, const std::string& source, bool power)
        : lx_(std::move(text), firstLine, source), power_(power) {}

    std::vector<SchemaDef> schemas() {
        // Fetches the first token; until then tok_ holds nothing from the script, and the tests
        // below would be meaningless.
        advance();
        std::vector<SchemaDef> out;
        for (;;) {
            // A configuration ends at the first token that none of its clauses takes. A clause out
            // of order, such as priors after a block, therefore comes back here and is rejected.
            if (at(K::TokenSchema) || at(K::TokenSubschema)) {
                out.push_back(schema());
            } else if (at(K::TokenEOF)) {
                return out;
            } else {
                fail();
            }
        }
    }

private:
    void advance() { tok_ = lx_.lexer(); }
    bool at(K k) const { return tok_.kind == k; }
    [[noreturn]] void fail() const { parseError(tok_, lx_); }
    void expect(K k) {
        if (!at(k)) fail();
        advance();
    }

    bool atVSName() const { return at(K::TokenunqName) || at(K::TokenString); }
    bool atSchName() const { return atVSName() || at(K::TokenSubstringset); }

    // Callers test the token's kind first. The text is moved out before advance() overwrites tok_.
    std::string takeText() {
        std::string t = std::move(tok_.text);
        advance();
        return t;
    }

    // A name or a quoted text.
    std::string vsName() {
        if (!atVSName()) fail();
        return takeText();
    }
    // Zero or more names, appended.
    void vsName0(std::vector<std::string>& into) {
        while (atVSName()) into.push_back(takeText());
    }
    // One or more names, appended.
    void vsNames(std::vector<std::string>& into) {
        into.push_back(vsName());
        vsName0(into);
    }
    // Zero or more elements (names, quoted texts, patterns), appended.
    void schName0(std::vector<SchName>& into) {
        while (atSchName()) {
            // The kind must be noted before takeText(), which replaces the token that tells a
            // pattern from a name.
            const bool pattern = at(K::TokenSubstringset);
            std::string t = takeText();
            into.push_back(pattern ? SchName::pattern(std::move(t)) : SchName::name(std::move(t)));
        }
    }
    std::int64_t integer() {
        if (!at(K::TokenInt)) fail();
        const std::int64_t v = tok_.num;
        advance();
        return v;
    }

    SchemaDef schema() {
        SchemaDef d;
        // Read before advance(), since the keyword alone tells whether a parent must follow.
        const bool sub = at(K::TokenSubschema);
        advance();
        d.schname = vsName();
        if (sub) {
            expect(K::TokenExtends);
            d.sschname = vsName();
        }
        if (at(K::TokenPriors)) {
            advance();
            vsNames(d.schpriors);
        }
        while (at(K::TokenBlock)) {
            advance();
            SchemaBlock b;
            b.blkname = vsName();
            b.blkcredit = integer();
            // The basis may be empty; it runs up to the first token that is neither a name nor a
            // quoted text.
            vsName0(b.blkbasis);
            d.schblocks.push_back(std::move(b));
        }
        while (at(K::TokenCourses)) {
            advance();
            // Each courses clause opens its own list, even an empty one: a clause with a, b and
            // another with c give two lists, not one of three.
            d.schcourses.emplace_back();
            schName0(d.schcourses.back());
        }
        // Under the plain grammar these tokens are left unconsumed, so schemas() rejects them.
        if (power_) {
            while (at(K::TokenTotalfrom)) {
                advance();
                SchemaTotal t;
                t.totset = vsName();
                // Both limits are optional but their order is fixed: an at-least clause after the
                // at-most clause is taken by nothing here and ends in a syntax error.
                if (at(K::TokenAtleast)) {
                    advance();
                    t.totatleast = integer();
                }
                if (at(K::TokenAtmost)) {
                    advance();
                    t.totatmost = integer();
                }
                d.schtotals.push_back(std::move(t));
            }
            if (at(K::TokenPriority)) {
                // Names that must be had are required somewhere and also given priority.
                advance();
                schName0(d.schpriority);
                expect(K::TokenMusthave);
                vsName0(d.schsomewhere);
                // At this point schsomewhere holds the must-have names alone. Run after the
                // somewhere clause below, this loop would give those names priority too.
                for (const std::string& m : d.schsomewhere) d.schpriority.push_back(SchName::name(m));
            }
        }
        if (at(K::TokenSomewhere)) {
            advance();
            vsNames(d.schsomewhere);
        }
        if (at(K::TokenNowhere)) {
            advance();
            // schName0 accepts an empty list, so this test is what demands at least one element.
            if (!atSchName()) fail();
            schName0(d.schnowhere);
        }
        return d;
    }

    ScriptLexer lx_;
    bool power_;
    Token tok_;
};

}  // namespace

std::vector<SchemaDef> schemaParse(ScriptSource text, std::int64_t firstLine, const std::string& sourceName) {
    return Parser(std::move(text), firstLine, sourceName, false).schemas();
}

std::vector<SchemaDef> powerParse(ScriptSource text, std::int64_t firstLine, const std::string& sourceName) {
    return Parser(std::move(text), firstLine, sourceName, true).schemas();
}

}  // namespace vt
