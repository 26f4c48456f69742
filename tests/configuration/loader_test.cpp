#include "configuration/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "configuration/parser.h"
#include "core/failure.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vt-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    static std::string texts(const SchemaLoad& r) {
        std::string out;
        for (const SchemaDef& d : r.schemas) out += showSchemaDef(d) + "\n";
        return out;
    }

    fs::path dir_;
};

TEST_F(LoaderTest, NothingToReadGivesNothingAndNoMessage) {
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    for (const std::string& name : {std::string(), (dir_ / "missing.dds").string(), dir_.string(),
                                    (dir_ / "dangling").string()}) {
        for (auto load : {inschema, inPschema}) {
            SchemaLoad r = load(name);
            EXPECT_TRUE(r.schemas.empty()) << name;
            EXPECT_EQ(r.message, "") << name;
        }
    }
}

TEST_F(LoaderTest, EmptyAndCommentOnlyScriptsGiveNoConfigurations) {
    for (const std::string& content : {std::string(), std::string(" \n\n-- only a comment\n{- and\nanother -}\n")}) {
        const std::string f = write("s.dds", content);
        for (auto load : {inschema, inPschema}) {
            SchemaLoad r = load(f);
            EXPECT_TRUE(r.schemas.empty());
            EXPECT_EQ(r.message, "");
        }
    }
}

TEST_F(LoaderTest, SyntaxErrorDeliversNoConfigurationAndTheMessage) {
    const std::string f = write("s.dds", "#newschema good #priors A\n#newschema bad #courses 3\n#nonsense\n");
    SchemaLoad r = inschema(f);
    EXPECT_TRUE(r.schemas.empty());
    EXPECT_EQ(r.message, parseErrorMessage(f, 2));
}

TEST_F(LoaderTest, PowerKeywordsLoadOnlyWithThePowerGrammar) {
    const std::string f = write("p.dds", "#newschema a\n#totalfrom S #atleast 3\n#priority #musthave M\n");
    SchemaLoad plain = inschema(f);
    EXPECT_TRUE(plain.schemas.empty());
    EXPECT_EQ(plain.message, parseErrorMessage(f, 2));
    SchemaLoad power = inPschema(f);
    EXPECT_EQ(power.message, "");
    EXPECT_EQ(texts(power), "(\"a\",Nothing,[],[],[],[(\"S\",3,Nothing)],[\"M\"],[],[Left \"M\"])\n");
}

TEST_F(LoaderTest, CarriageReturnLineFeedReadsAsOneNewline) {
    const std::string lf = "#newschema a\n#courses \"x\ry\"\n#courses <p\n#somewhere b\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string f1 = write("lf.dds", lf);
    const std::string f2 = write("crlf.dds", crlf);
    SchemaLoad a = inschema(f1);
    SchemaLoad b = inschema(f2);
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(texts(a), texts(b));
    // A carriage return on its own stays a character of the text.
    EXPECT_EQ(texts(a), "(\"a\",Nothing,[],[],[[Left \"x\\ry\"],[Right \"p\"]],[],[\"b\"],[],[])\n");

    const std::string bad = "#newschema a\n\n#courses b\n#block\n";
    std::string badCrlf;
    for (char c : bad) badCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string g1 = write("bad.dds", bad);
    const std::string g2 = write("badcrlf.dds", badCrlf);
    EXPECT_EQ(inschema(g1).message, parseErrorMessage(g1, 4));
    EXPECT_EQ(inschema(g2).message, parseErrorMessage(g2, 4));
}

TEST_F(LoaderTest, MessageShowsTheFileNameInQuotedForm) {
    const std::string f = write("back\\slash \xC3\xA9" "1.dds", "#newschema\n");
    SchemaLoad r = inschema(f);
    EXPECT_NE(r.message.find("back\\\\slash \\233\\&1.dds\"; line: 2\n"), std::string::npos) << r.message;
}

TEST_F(LoaderTest, UndecodableBytesFailTheReadUnlessASyntaxErrorComesFirst) {
    const std::string early = write("early.dds", "#newschema a 3\n\xFF\n");
    EXPECT_EQ(inschema(early).message, parseErrorMessage(early, 1));

    const std::string late = write("late.dds", "#newschema a\n#courses \xFF\n");
    try {
        inschema(late);
        FAIL() << "no failure";
    } catch (const IoFailure& e) {
        EXPECT_NE(std::string(e.what()).find(late), std::string::npos) << e.what();
    }
}

TEST_F(LoaderTest, ReadFailurePassesToTheCaller) {
    // Exists and opens, but reading it fails.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    EXPECT_THROW(inschema("/proc/self/mem"), IoFailure);
}

TEST(LineEnds, OnlyPairsAreJoined) {
    EXPECT_EQ(normaliseLineEnds("a\r\nb\rc\r\r\n\n\r"), "a\nb\rc\r\n\n\r");
}

}  // namespace
}  // namespace vt
