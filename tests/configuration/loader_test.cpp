/*
 * Loads scripts from the file system with the plain and the power loader and checks the three ways
 * a load can end: records with an empty message, no records with a parse message, or a thrown
 * IoFailure. Most tests write scripts into a scratch directory that the fixture makes and removes
 * around each test. Expected parse messages come from parseErrorMessage, so these tests fix the
 * file name and line while the wording is checked with the parser. The FIFO tests load in a forked
 * child on a terminal, because there the read blocks until a writer or an interrupt arrives.
 */
#include "configuration/loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "blackbox/pty_session.h"
#include "configuration/parser.h"
#include "core/failure.h"
#include "platform/console.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seed and test name together keep the tests of a run in separate directories.
        dir_ = fs::temp_directory_path() /
               ("vt-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave a directory of the same name, and its files
        // would leak into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is returned. Binary mode keeps carriage returns as given, and an
        // existing file of that name is replaced.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // One line per record. The message is not included, so callers check it separately.
    static std::string texts(const SchemaLoad& r) {
        std::string out;
        for (const SchemaDef& d : r.schemas) out += showSchemaDef(d) + "\n";
        return out;
    }

    fs::path dir_;
};

TEST_F(LoaderTest, NothingToReadGivesNothingAndNoMessage) {
    // The link exists but its target does not, so it must count as a missing file.
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    // An empty name, a missing file, a directory and a dangling link.
    for (const std::string& name : {std::string(), (dir_ / "missing.dds").string(), dir_.string(),
                                    (dir_ / "dangling").string()}) {
        // Both loaders have the same signature, so one loop can run them as function pointers.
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
    // M appears twice: among the required names and, as Left "M", in the priority list.
    EXPECT_EQ(texts(power), "(\"a\",Nothing,[],[],[],[(\"S\",3,Nothing)],[\"M\"],[],[Left \"M\"])\n");
}

TEST_F(LoaderTest, CarriageReturnLineFeedReadsAsOneNewline) {
    // The lone carriage return sits inside a quoted text, and the pattern <p is closed by its line
    // end. With CR LF line ends that pattern must still read as p, without a trailing carriage
    // return.
    const std::string lf = "#newschema a\n#courses \"x\ry\"\n#courses <p\n#somewhere b\n";
    std::string crlf;
    // Puts a carriage return before every line feed and leaves the rest alone.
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
    // The literal is cut after \xA9 because a hex escape would otherwise take in the digit 1. The
    // two bytes are one character, code 233, and the quoted form puts \& after it to keep that 1
    // out of the number.
    const std::string f = write("back\\slash \xC3\xA9" "1.dds", "#newschema\n");
    SchemaLoad r = inschema(f);
    EXPECT_NE(r.message.find("back\\\\slash \\233\\&1.dds\"; line: 2\n"), std::string::npos) << r.message;
}

TEST_F(LoaderTest, UndecodableBytesFailTheReadUnlessASyntaxErrorComesFirst) {
    const std::string early = write("early.dds", "#newschema a 3\n\xFF\n");
    EXPECT_EQ(inschema(early).message, parseErrorMessage(early, 1));

    // Everything before the bad byte is valid, so no syntax error can come first, and the
    // exception must name the file.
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
    // Reading starts at address 0 of the process, which is not mapped, so the open succeeds and
    // the read returns an error.
    EXPECT_THROW(inschema("/proc/self/mem"), IoFailure);
}

TEST_F(LoaderTest, LineEndsJoinWhereverTheReadsSplitThem) {
    // A carriage return on its own stays inside an unclosed text; one before a line feed joins
    // it. The texts are placed so that a pair straddles the places where reads of the file may
    // end, and the script is long enough for the reader to let go of its beginning.
    for (std::size_t pad : {65530u, 65533u, 65534u, 65535u, 65536u, 65537u, 131071u, 131072u}) {
        // The first carriage return lies at offset pad + 2. With pad 65533 that is 65535, the last
        // byte of the first 64 KiB, and its line feed opens the next block.
        const std::string script = "--" + std::string(pad, 'x') + "\r\n#newschema a\r\n#courses \"p\r\r\n" +
                                   "#courses \"q\r\n#courses <r\r\r\r\n#block\r\n\r";
        // The 9 bytes cut off are #block, CR, LF and the last CR. Appending a CR leaves a valid
        // script that ends in a lone carriage return, which must be accepted as blank.
        SchemaLoad r = inschema(write("s.dds", script.substr(0, script.size() - 9) + "\r"));
        ASSERT_EQ(r.message, "") << pad;
        // Only the CR directly before a line feed disappears: p keeps one of two, q none of one, r
        // two of three.
        EXPECT_EQ(texts(r), "(\"a\",Nothing,[],[],[[Left \"p\\r\"],[Left \"q\"],[Right \"r\\r\\r\"]],[],[],[],[])\n")
            << pad;
        const std::string f = write("e.dds", script);
        EXPECT_EQ(inschema(f).message, parseErrorMessage(f, 6)) << pad;
    }
}

TEST_F(LoaderTest, ALongScriptReadsAsItsWholeTextParses) {
    std::string script = "#newschema a #nowhere";
    // Makes one list of 200000 names, N0 to N199999, so that a single record spans many reads.
    for (int i = 0; i < 200000; ++i) script += " N" + std::to_string(i);
    script += "\n#newschema b #priors \"" + std::string(100000, 'y') + "\"\n";
    SchemaLoad r = inschema(write("long.dds", script));
    ASSERT_EQ(r.message, "");
    ASSERT_EQ(r.schemas.size(), 2u);
    // The reference is the same text parsed from memory in one piece, so a byte lost or doubled
    // between reads shows up. The source name "x" would appear only in an error.
    EXPECT_EQ(texts(r), [&] {
        std::string out;
        for (const SchemaDef& d : schemaParse(script, 1, "x")) out += showSchemaDef(d) + "\n";
        return out;
    }());
    EXPECT_EQ(r.schemas[0].schnowhere.size(), 200000u);
    EXPECT_EQ(r.schemas[0].schnowhere.back(), SchName::name("N199999"));
}

TEST(LoaderEndless, EndlessDevicesEndAtTheirFirstFault) {
    // Read as the lexer asks, so the first byte that fits no token ends the parse.
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    EXPECT_EQ(inschema("/dev/zero").message, parseErrorMessage("/dev/zero", 1));
    EXPECT_EQ(inPschema("/dev/zero").message, parseErrorMessage("/dev/zero", 1));
    // Random bytes: a syntax error or undecodable text, soon either way.
    for (int i = 0; i < 20; ++i) {
        try {
            // An empty message would need a clean end of input, which this device never gives.
            EXPECT_NE(inschema("/dev/urandom").message, "");
        } catch (const IoFailure& e) {
            EXPECT_NE(std::string(e.what()).find("/dev/urandom: read: not UTF-8"), std::string::npos) << e.what();
        }
    }
}

// A FIFO named as the script: the load waits for its writer, and CTRL-C ends the wait as the
// user interrupt. Each case runs the loader in a forked child on a terminal.
class LoaderFifo : public LoaderTest {
protected:
    std::string fifo() {
        const std::string p = (dir_ / "script.fifo").string();
        // ADD_FAILURE is used because the ASSERT macros cannot return from a function with a
        // result. The path is returned even then, and the test is already marked as failed.
        if (::mkfifo(p.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo";
        return p;
    }
    // Runs the plain loader in the child and reports its outcome as one word on the terminal. The
    // callback returns 0 in all three outcomes, so a clean exit status shows that the child ended
    // by itself and was not killed by the signal.
    static test::PtySession loadInChild(const std::string& name) {
        return test::PtySession([name] {
            // Must come before READY: the parent may send CTRL-C once it has seen that line, and
            // the handler has to be in place by then.
            installInterruptHandler();
            // std::endl flushes, without which the parent could wait for text still held in the
            // buffer.
            std::cout << "READY" << std::endl;
            try {
                SchemaLoad r = inschema(name);
                std::cout << "LOADED " << r.schemas.size() << " " << (r.schemas.empty() ? "" : r.schemas[0].schname)
                          << std::endl;
            } catch (const UserInterrupt&) {
                std::cout << "INTERRUPTED" << std::endl;
            } catch (const IoFailure& e) {
                std::cout << "FAILED " << e.what() << std::endl;
            }
            return 0;
        });
    }
};

TEST_F(LoaderFifo, CtrlCWhileWaitingForAWriterIsTheUserInterrupt) {
    test::PtySession s = loadInChild(fifo());
    // The terminal turns each line feed of the child into CR LF, hence the \r\n here and below.
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let it reach the wait
    // No writer ever opens this FIFO, so the interrupt is what has to end the wait.
    s.sendCtrlC();
    EXPECT_TRUE(s.waitFor("INTERRUPTED\r\n")) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
}

TEST_F(LoaderFifo, AWriterThatComesLaterIsRead) {
    const std::string name = fifo();
    test::PtySession s = loadInChild(name);
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // no writer yet: no end of input either
    int fd = -1;
    for (int i = 0; i < 500 && fd < 0; ++i) {  // the child has the read end open by now, or soon
        // With O_NONBLOCK, opening a FIFO for writing fails while nobody has it open for reading,
        // where a plain open would block. The loop retries up to 500 times at 10 ms, about 5
        // seconds, and so cannot hang.
        fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0);
    const std::string script = "#newschema late\n";
    // The load is complete only after the close below: this is the sole writer, and closing it
    // gives the reader its end of input.
    EXPECT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(fd);
    EXPECT_TRUE(s.waitFor("LOADED 1 late\r\n")) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
}

}  // namespace
}  // namespace vt
