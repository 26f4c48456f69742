/*
 * Parses scripts held in strings with the plain or the power grammar and compares each outcome as
 * one piece of text. A helper turns records into their text forms and a syntax error into the line
 * it names, so that one test body serves both the table of valid scripts and the table of faulty
 * ones. The tests after the tables check what the helper hides: the exact message, source names
 * and line numbers set by directives or by the caller, and whether a syntax error or undecodable
 * bytes come first.
 */
#include "configuration/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"

namespace vt {
namespace {

// Chooses the parser that run() calls: schemaParse for Plain, powerParse for Power.
enum class G { Plain, Power };

// The records' text forms, one per line, or "error at line N" for a syntax error in "t".
std::string run(G g, const std::string& script) {
    // Only syntax errors are turned into text. An IoFailure leaves run() and fails the row.
    try {
        std::vector<SchemaDef> ds = g == G::Plain ? schemaParse(script, 1, "t") : powerParse(script, 1, "t");
        std::string out;
        for (const SchemaDef& d : ds) {
            // The separator goes between records only, so a script without configurations gives an
            // empty string and a single record has no trailing newline.
            if (!out.empty()) out += '\n';
            out += showSchemaDef(d);
        }
        return out;
    } catch (const ScriptSyntaxError& e) {
        // The line is recovered by building the message for each candidate from -5 to 99 and
        // comparing. A line outside that range, or a source name other than "t", falls through to
        // the unexpected message below.
        for (std::int64_t n = -5; n < 100; ++n) {
            if (e.what() == parseErrorMessage("t", n)) return "error at line " + std::to_string(n);
        }
        return std::string("unexpected message: ") + e.what();
    }
}

// Must match the wording in run(), as the two strings are compared directly.
std::string errAt(int n) { return "error at line " + std::to_string(n); }

struct ParseCase {
    const char* what;
    G grammar;
    std::string script;
    // Record texts joined by newlines, or the result of errAt().
    std::string expected;
};

// Found by argument-dependent lookup, so it has to stay in the same namespace as ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, RecordsOrErrorLine) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(run(c.grammar, c.script), c.expected) << c.what;
}

const std::string kTenLines =
    "#newschema rootcfg\n"
    "#priors ALPHA101 BETA202\n"
    "#block SETX 12 GAMMA303\n"
    "#courses DELTA404 <ALG>\n"
    "#courses\n"
    "#courses EPS505\n"
    "#somewhere ZETA606\n"
    "#nowhere ETA707 <LAB>\n"
    "#schema childcfg #extends rootcfg\n"
    "#courses THETA808\n";

const std::string kSevenLines =
    "#newschema rootcfg\n"
    "#courses IOTA909\n"
    "#totalfrom SETX #atleast 6 #atmost 24\n"
    "#totalfrom SETY #atmost 12\n"
    "#priority KAPPA11 <PAT> #musthave LAMBDA12 MU13\n"
    "#somewhere NU14\n"
    "#nowhere XI15\n";

// Names print as Left and patterns as Right in lists that allow both. A missing #atleast becomes 0
// and a missing #atmost Nothing, so SETY #atmost 12 gives ("SETY",0,Just 12). Names after
// #musthave go to two places: LAMBDA12 and MU13 open the required list, which NU14 from #somewhere
// then joins, and they also end the priority list after KAPPA11 and PAT. Repeats are kept
// everywhere, two configurations of one name included, since the parser does not judge names.
const ParseCase kRecordCases[] = {
    {"empty script, plain", G::Plain, "", ""},
    {"only blanks, comments and directives, power", G::Power, " \n-- x\n{- y\n-}\n#7 #'other'\n", ""},
    {"opening alone", G::Plain, "#newschema solo", "(\"solo\",Nothing,[],[],[],[],[],[],[])"},
    {"extending opening alone", G::Power, "#schema N #extends P",
     "(\"N\",Just (Just \"P\"),[],[],[],[],[],[],[])"},
    {"ten-line plain script", G::Plain, kTenLines,
     "(\"rootcfg\",Nothing,[\"ALPHA101\",\"BETA202\"],[(\"SETX\",12,[\"GAMMA303\"])],"
     "[[Left \"DELTA404\",Right \"ALG\"],[],[Left \"EPS505\"]],[],[\"ZETA606\"],[Left \"ETA707\",Right \"LAB\"],[])\n"
     "(\"childcfg\",Just (Just \"rootcfg\"),[],[],[[Left \"THETA808\"]],[],[],[],[])"},
    {"ten-line script, power grammar gives the same", G::Power, kTenLines,
     "(\"rootcfg\",Nothing,[\"ALPHA101\",\"BETA202\"],[(\"SETX\",12,[\"GAMMA303\"])],"
     "[[Left \"DELTA404\",Right \"ALG\"],[],[Left \"EPS505\"]],[],[\"ZETA606\"],[Left \"ETA707\",Right \"LAB\"],[])\n"
     "(\"childcfg\",Just (Just \"rootcfg\"),[],[],[[Left \"THETA808\"]],[],[],[],[])"},
    {"seven-line power script", G::Power, kSevenLines,
     "(\"rootcfg\",Nothing,[],[],[[Left \"IOTA909\"]],[(\"SETX\",6,Just 24),(\"SETY\",0,Just 12)],"
     "[\"LAMBDA12\",\"MU13\",\"NU14\"],[Left \"XI15\"],[Left \"KAPPA11\",Right \"PAT\",Left \"LAMBDA12\",Left \"MU13\"])"},
    {"every clause, power", G::Power,
     "#schema trial #extends origin #priors PRE100 #block GROUPX 4 PRE100 #courses CRS101 <XYW> #courses "
     "#totalfrom GROUPX #atmost 12 #totalfrom GROUPY #atleast 6 #priority GROUPY #musthave "
     "#somewhere CRS202 #nowhere <ZZTOP>",
     "(\"trial\",Just (Just \"origin\"),[\"PRE100\"],[(\"GROUPX\",4,[\"PRE100\"])],[[Left \"CRS101\",Right \"XYW\"],[]],"
     "[(\"GROUPX\",0,Just 12),(\"GROUPY\",6,Nothing)],[\"CRS202\"],[Right \"ZZTOP\"],[Left \"GROUPY\"])"},
    {"total without limits", G::Power, "#newschema a #totalfrom S",
     "(\"a\",Nothing,[],[],[],[(\"S\",0,Nothing)],[],[],[])"},
    {"empty priority and musthave", G::Power, "#newschema a #priority #musthave",
     "(\"a\",Nothing,[],[],[],[],[],[],[])"},
    {"musthave alone after an empty priority", G::Power, "#newschema a #priority #musthave M",
     "(\"a\",Nothing,[],[],[],[],[\"M\"],[],[Left \"M\"])"},
    {"priority list, musthave and somewhere", G::Power, "#newschema a #priority <XY> P #musthave M1 M2 #somewhere S",
     "(\"a\",Nothing,[],[],[],[],[\"M1\",\"M2\",\"S\"],[],[Right \"XY\",Left \"P\",Left \"M1\",Left \"M2\"])"},
    {"repeated entries stay", G::Power, "#newschema a #priors X X #priority A #musthave A #somewhere A",
     "(\"a\",Nothing,[\"X\",\"X\"],[],[],[],[\"A\",\"A\"],[],[Left \"A\",Left \"A\"])"},
    {"two totals for one set, two configurations of one name", G::Power,
     "#newschema a #totalfrom S #totalfrom S #newschema a",
     "(\"a\",Nothing,[],[],[],[(\"S\",0,Nothing),(\"S\",0,Nothing)],[],[],[])\n(\"a\",Nothing,[],[],[],[],[],[],[])"},
    {"empty courses keeps its period; entries over several lines", G::Plain, "#newschema a #courses\n#courses A\nB\n<C>",
     "(\"a\",Nothing,[],[],[[],[Left \"A\",Left \"B\",Right \"C\"]],[],[],[],[])"},
    {"block without basis", G::Plain, "#newschema a #block SETX 3 #courses",
     "(\"a\",Nothing,[],[(\"SETX\",3,[])],[[]],[],[],[],[])"},
    {"several blocks with basis", G::Plain, "#newschema a #block S 1 #block T 002 x \"y z\"",
     "(\"a\",Nothing,[],[(\"S\",1,[]),(\"T\",2,[\"x\",\"y z\"])],[],[],[],[],[])"},
    {"quoted names anywhere a name is", G::Power,
     "#schema \"my cfg\" #extends \"\" #priors \"p q\" #totalfrom \"s t\" #priority #musthave \"m\" #nowhere \"n\"",
     "(\"my cfg\",Just (Just \"\"),[\"p q\"],[],[],[(\"s t\",0,Nothing)],[\"m\"],[Left \"n\"],[Left \"m\"])"},
    {"plain grammar: somewhere then nowhere", G::Plain, "#newschema a #somewhere b c #nowhere <d> e",
     "(\"a\",Nothing,[],[],[],[],[\"b\",\"c\"],[Right \"d\",Left \"e\"],[])"},
    {"largest credit and limit", G::Power, "#newschema a #block S 9223372036854775807 #totalfrom T #atleast 0 #atmost 9223372036854775807",
     "(\"a\",Nothing,[],[(\"S\",9223372036854775807,[])],[],[(\"T\",0,Just 9223372036854775807)],[],[],[])"},
    {"text form escapes", G::Plain, "#newschema \"a\\b\t\xC3\xA9" "1\" #courses <q\"r>",
     "(\"a\\\\b\\t\\233\\&1\",Nothing,[],[],[[Right \"q\\\"r\"]],[],[],[],[])"},
    {"NULL names are plain text here", G::Plain, "#newschema a #courses NULL12 \"NULL 3\"",
     "(\"a\",Nothing,[],[],[[Left \"NULL12\",Left \"NULL 3\"]],[],[],[],[])"},
};

// The prefix tells these rows from the Errors rows, which run through the same ParseTable body.
INSTANTIATE_TEST_SUITE_P(Records, ParseTable, ::testing::ValuesIn(kRecordCases));

const ParseCase kErrorCases[] = {
    {"plain grammar rejects the first power keyword", G::Plain, kSevenLines, errAt(3)},
    {"plain grammar rejects #priority", G::Plain, "#newschema a\n#priority b #musthave", errAt(2)},
    {"plain grammar rejects #musthave", G::Plain, "#newschema a #somewhere b\n#musthave", errAt(2)},
    {"ten lines ending inside a configuration", G::Plain,
     "#newschema a\n#priors b\n\n\n\n\n\n\n\n#block\n", errAt(11)},
    {"end of input reported after a trailing line comment", G::Plain, "#newschema a #block -- c", errAt(2)},
    {"block needs its integer", G::Plain, "#newschema a\n#block SETX\nfoo", errAt(3)},
    {"block takes one integer", G::Plain, "#newschema a #block SETX 3\n4", errAt(2)},
    {"empty priors", G::Plain, "#newschema a #priors\n#block S 1", errAt(2)},
    {"empty somewhere", G::Plain, "#newschema a #somewhere\n\n#nowhere x", errAt(3)},
    {"empty nowhere at the end", G::Plain, "#newschema a\n#nowhere\n", errAt(3)},
    {"keyword instead of a configuration name", G::Plain, "#newschema\n#courses", errAt(2)},
    {"schema needs extends", G::Plain, "#schema N\nX", errAt(2)},
    {"newschema takes no extends", G::Plain, "#newschema N\n#extends P", errAt(2)},
    {"extends needs a name", G::Plain, "#schema N #extends\n\n#courses", errAt(3)},
    {"block after courses", G::Plain, "#newschema a #courses A\n#block S 3", errAt(2)},
    {"second priors", G::Plain, "#newschema a #priors A\n#priors B", errAt(2)},
    {"somewhere after nowhere", G::Plain, "#newschema a #nowhere A\n#somewhere B", errAt(2)},
    {"priority without musthave", G::Power, "#newschema a #priority A\n#nowhere B", errAt(2)},
    {"priority then somewhere", G::Power, "#newschema a #priority A\n#somewhere B", errAt(2)},
    {"musthave without priority", G::Power, "#newschema a\n#musthave B", errAt(2)},
    {"atleast after atmost", G::Power, "#newschema a #totalfrom S #atmost 5\n#atleast 3", errAt(2)},
    {"totalfrom after the priority section", G::Power, "#newschema a #priority #musthave\n#totalfrom S", errAt(2)},
    {"priority after somewhere", G::Power, "#newschema a #somewhere A\n#priority B", errAt(2)},
    {"atleast without integer", G::Power, "#newschema a #totalfrom S #atleast\nx", errAt(2)},
    {"atmost without integer", G::Power, "#newschema a #totalfrom S #atmost\n#courses", errAt(2)},
    {"pattern as configuration name", G::Plain, "#newschema\n<a>", errAt(2)},
    {"pattern as parent name", G::Plain, "#schema a #extends\n<b>", errAt(2)},
    {"pattern in priors", G::Plain, "#newschema a #priors b\n<c>", errAt(2)},
    {"pattern as block set", G::Plain, "#newschema a #block\n<c> 3", errAt(2)},
    {"pattern in block basis", G::Plain, "#newschema a #block c 3 d\n<e>", errAt(2)},
    {"pattern as total set", G::Power, "#newschema a #totalfrom\n<c>", errAt(2)},
    {"pattern in somewhere", G::Plain, "#newschema a #somewhere b\n<c>", errAt(2)},
    {"pattern in musthave", G::Power, "#newschema a #priority #musthave b\n<c>", errAt(2)},
    {"integer in courses", G::Plain, "#newschema a #courses b\n3", errAt(2)},
    {"integer in nowhere", G::Plain, "#newschema a #nowhere b\n3", errAt(2)},
    {"integer in priority", G::Power, "#newschema a #priority b\n3 #musthave", errAt(2)},
    {"integer after the configuration name", G::Plain, "#newschema C\n3", errAt(2)},
    {"name after the configuration name", G::Plain, "#newschema C\nD", errAt(2)},
    {"string closed by its line end reports the next line", G::Plain, "#newschema \"a\" \"b\nc", errAt(2)},
    {"pattern closed by its line end reports the next line", G::Plain, "#newschema a #priors b <c\n", errAt(2)},
    {"bad directive first", G::Plain, "\n#prior x", errAt(2)},
    {"bad input between configurations", G::Power, "#newschema a\n}\n#newschema b", errAt(2)},
    {"bad input inside a list", G::Plain, "#newschema a #courses b\n_c", errAt(2)},
    {"a name before any configuration", G::Plain, "x", errAt(1)},
    {"two errors: only the first", G::Plain, "#newschema a\n#prior\n#bad", errAt(2)},
    {"complete configuration before a broken one", G::Plain, "#newschema a\n#newschema", errAt(2)},
    {"unclosed block comment", G::Plain, "#newschema a\n{- x\n\n", errAt(4)},
    {"line directive sets the reported line", G::Plain, "#newschema a\n#40\n#41 x", errAt(41)},
    {"line directive: the next line counts on", G::Plain, "#newschema a #20\n\nx", errAt(22)},
    {"line directive zero then error on the next line", G::Plain, "#'t' #0\n\n3", errAt(2)},
    {"credit beyond 64 bits", G::Plain, "#newschema a\n#block S 9223372036854775808", errAt(2)},
    {"upper limit beyond 64 bits", G::Power, "#newschema a #totalfrom S\n\n#atmost 99999999999999999999", errAt(3)},
    {"integer beyond 64 bits where none may stand", G::Plain, "#newschema a\n\n18446744073709551616", errAt(3)},
};

// A line directive numbers its own line: #20 followed by two line feeds puts x on 22. The row with
// #0 names its source 't' because run() recognises messages for that name only.
// 9223372036854775808 is one more than the largest credit accepted in the record rows, and it
// fails like any misplaced token, on its own line.
INSTANTIATE_TEST_SUITE_P(Errors, ParseTable, ::testing::ValuesIn(kErrorCases));

TEST(ParseErrorMessage, ExactText) {
    try {
        // The backslash in the name shows the quoting: one in the name becomes two in the message.
        schemaParse("#newschema a\n#bogus", 1, "dir\\my.dds");
        FAIL();
    } catch (const ScriptSyntaxError& e) {
        // Compared whole, with the closing line feed that belongs to the message.
        EXPECT_STREQ(e.what(), "fatal parse error: \"dir\\\\my.dds\"; line: 2\n");
    }
    // Line numbers are signed and printed as they are. The two bytes before the 1 form character
    // 233, and \& separates its decimal escape from that digit.
    EXPECT_EQ(parseErrorMessage("\xC3\xA9" "1.dds", -7), "fatal parse error: \"\\233\\&1.dds\"; line: -7\n");
}

TEST(ParseErrorMessage, SourceAndLineDirectivesAndFirstLine) {
    // Returns the message so that each check fits on one line. A script that parses gives "no
    // error", which fails the comparison instead of passing unnoticed. The second argument is the
    // number of the script's first line.
    auto msg = [](const std::string& script, std::int64_t first) {
        try {
            powerParse(script, first, "orig.dds");
        } catch (const ScriptSyntaxError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(msg("#'gen.src'#0\n#newschema a\n#newschema 3", 1), "fatal parse error: \"gen.src\"; line: 2\n");
    // An unclosed source name keeps the name in force and the line of its '#'.
    EXPECT_EQ(msg("#'a.src' x\n#'never\nclosed", 1), "fatal parse error: \"a.src\"; line: 1\n");
    EXPECT_EQ(msg("#newschema a\n#'n\n' #courses 5", 1), "fatal parse error: \"n\\n\"; line: 2\n");
    // Counting starts at -10, and two line feeds lead to -8, where the input ends without the
    // configuration name.
    EXPECT_EQ(msg("\n\n#newschema", -10), "fatal parse error: \"orig.dds\"; line: -8\n");
}

// A syntax error before undecodable bytes is what is reported; bytes reached first fail the read.
TEST(ParseDecoding, EarlierSyntaxErrorWinsOverBadBytes) {
    EXPECT_THROW(schemaParse("#newschema a 3\n\xFF\xFE", 1, "t"), ScriptSyntaxError);
    // The list is valid up to the bad byte, and nothing earlier can be reported.
    EXPECT_THROW(schemaParse("#newschema a\n#courses b c \xFF", 1, "t"), IoFailure);
    // Comments are decoded too: the bad byte in one fails the read before the misplaced 3 on the
    // next line is seen.
    EXPECT_THROW(schemaParse("#newschema a -- \xFF\n3", 1, "t"), IoFailure);
}

}  // namespace
}  // namespace vt
