// Standard input for real: through a pseudo-terminal (key mode, echo, CTRL-C, the terminal's mode
// on every way out) and through a pipe (no terminal). Each case runs the console layer in a
// forked child whose standard streams are the terminal, and watches it from the master side.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "blackbox/pty_session.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "platform/console.h"
#include "platform/files.h"

namespace vt {
namespace {

using test::PtySession;
using Millis = std::chrono::milliseconds;

// The flags the key mode changes, as the child prints them.
std::string modeText(const struct termios& t) {
    return std::string("canon=") + ((t.c_lflag & ICANON) ? "1" : "0") + " echo=" + ((t.c_lflag & ECHO) ? "1" : "0") +
           " isig=" + ((t.c_lflag & ISIG) ? "1" : "0");
}
std::string childMode() {
    struct termios t;
    if (::tcgetattr(STDIN_FILENO, &t) != 0) return "no terminal";
    return modeText(t);
}
const std::string kCooked = "canon=1 echo=1 isig=1";

// The terminal's mode seen from the master side (after the child has gone).
std::string masterMode(PtySession& s) {
    struct termios t;
    if (::tcgetattr(s.masterFd(), &t) != 0) return "unknown";
    return modeText(t);
}

void say(const std::string& s) { std::cout << s << std::endl; }

// Lets the child reach its blocking read after it said READY.
void letItBlock() { std::this_thread::sleep_for(Millis(150)); }

// Waits until the child has put the terminal in key mode (it is then about to block in a key
// read, or blocked already).
bool waitForKeyMode(PtySession& s) {
    for (int i = 0; i < 500; ++i) {
        if (masterMode(s) == "canon=0 echo=0 isig=1") return true;
        std::this_thread::sleep_for(Millis(10));
    }
    return false;
}

// Waits until the terminal is in the mode (seen from the master side).
bool waitForMode(PtySession& s, const std::string& mode) {
    for (int i = 0; i < 500; ++i) {
        if (masterMode(s) == mode) return true;
        std::this_thread::sleep_for(Millis(10));
    }
    return false;
}

// ---- through a terminal --------------------------------------------------------------------

TEST(TerminalKeys, AKeyIsReadWithoutEchoAndWithoutNewline) {
    PtySession s([] {
        say("READY");
        int k = c_getch();
        say("KEY " + std::to_string(k) + " " + childMode());
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    ASSERT_TRUE(waitForKeyMode(s));
    s.write("x");
    ASSERT_TRUE(s.waitFor("KEY 120 " + kCooked)) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_EQ(s.output(), "READY\r\nKEY 120 " + kCooked + "\r\n") << "the key must not be echoed";
}

TEST(TerminalKeys, KeysTypedAheadAndLinesAfterThemLoseNoBytes) {
    PtySession s([] {
        say("READY");
        int a = c_getch();
        int b = c_getch();
        int c = c_getch();
        say("KEYS " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
        say("LINE[" + getLine(stdInput()) + "] " + childMode());
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    ASSERT_TRUE(waitForKeyMode(s));
    s.write("abc");
    ASSERT_TRUE(s.waitFor("KEYS 97,98,99\r\n")) << s.output();
    s.write("hello world\n");
    ASSERT_TRUE(s.waitFor("LINE[hello world] " + kCooked)) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_NE(s.output().find("hello world\r\nLINE"), std::string::npos) << "a line is echoed as typed";
}

TEST(TerminalKeys, EndOfInputOnTheTerminalIsAnIoFailure) {
    PtySession s([] {
        say("READY");
        try {
            getLine(stdInput());
            say("NO FAILURE");
        } catch (const IoFailure& e) {
            say(std::string("FAILED ") + e.what());
        }
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    letItBlock();
    s.write("\x04");  // end of file typed at the start of a line
    EXPECT_TRUE(s.waitFor("FAILED standard input: reading a line: end of input")) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
}

// How the bytes of escape keys become keys: an ESC and the byte after it are one key, whatever
// that byte is; a control sequence (ESC [, ESC O, the 8-bit CSI) is one key to its final byte,
// even when its bytes come in pieces or late; a lone ESC is a key of its own, and what comes
// well after it is a key again.
struct EscapeCase {
    const char* name;
    std::vector<std::pair<int, std::string>> pieces;  // milliseconds to wait, then the bytes
    std::string keys;                                 // the key codes read, each followed by ','
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeKeys : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeKeys, AreReadAsOneKeyEach) {
    const EscapeCase c = GetParam();
    // The keys are read inside a key-mode span, as the walk reads them: between two single key
    // reads the terminal is back in line mode for a moment, and a byte arriving then would be
    // echoed.
    PtySession s([] {
        KeyModeSpan span(stdInput());
        say("READY");
        for (;;) std::cout << c_getch() << "," << std::flush;
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    ASSERT_TRUE(waitForKeyMode(s));
    for (const auto& [wait, bytes] : c.pieces) {
        std::this_thread::sleep_for(Millis(wait));
        s.write(bytes);
    }
    EXPECT_TRUE(s.waitFor(c.keys, Millis(5000))) << s.output();
    s.settle(Millis(300));
    EXPECT_EQ(s.output(), "READY\r\n" + c.keys) << "nothing more may come";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeKeys,
    ::testing::Values(
        EscapeCase{"PageDownInPieces", {{0, "\x1b"}, {20, "[6"}, {20, "~"}, {0, "a"}}, "27,97,"},
        EscapeCase{"SingleShiftThenAKey", {{0, "\x1bOPa"}}, "27,97,"},
        EscapeCase{"ConsoleFunctionKey", {{0, "\x1b[[Aa"}}, "27,97,"},
        EscapeCase{"AltDigit", {{0, "\x1b" "2a"}}, "27,97,"},
        EscapeCase{"AltEscapeThenAFunctionKey", {{0, "\x1b\x1b[6~a"}}, "27,97,"},
        EscapeCase{"EightBitCsi", {{0, "\x9b" "6~a"}}, "27,97,"},
        EscapeCase{"TailAfterTheShortWait", {{0, "\x1b["}, {400, "6"}, {400, "~"}, {0, "a"}}, "27,97,"},
        EscapeCase{"WholeTailAfterALoneEsc", {{0, "\x1b"}, {400, "[6~"}, {0, "a"}}, "27,97,"},
        EscapeCase{"LoneEscThenAKeyWellAfter", {{0, "\x1b"}, {1400, "["}}, "27,91,"},
        EscapeCase{"LoneEscThenAnotherKey", {{0, "\x1b"}, {400, "a"}}, "27,97,"},
        // 0x9b inside a UTF-8 character (s with acute) is part of it, not a CSI: the character is
        // one key, its first byte's.
        EscapeCase{"CsiByteInsideACharacter", {{0, "\xc5\x9b" "2"}}, "197,50,"},
        // A character of several bytes is one key, its first byte's, also when its rest comes
        // late; a rest that comes well after it is a key again.
        EscapeCase{"CharacterThenAKey", {{0, "\xc3\xa9" "a"}}, "195,97,"},
        EscapeCase{"CharacterTailLate", {{0, "\xe2"}, {400, "\x82\xac"}, {0, "a"}}, "226,97,"},
        EscapeCase{"CharacterTailWellAfter", {{0, "\xc3"}, {1400, "\xa9"}}, "195,169,"},
        // Well after the wait, the cut character is over: stray continuation bytes are a key each.
        EscapeCase{"OverlongRestWellAfter", {{0, "\xe0"}, {1400, "\x80\x80"}, {0, "a"}}, "224,128,128,97,"},
        // A rest that comes late is judged by the first byte as one that comes at once: the
        // second byte's range depends on it, and a byte outside it is a key of its own (an
        // overlong form, a surrogate, a code point beyond U+10FFFF: each byte a key). After one
        // good continuation byte any continuation byte will do.
        EscapeCase{"OverlongForm", {{0, "\xe0\x80\x80" "a"}}, "224,128,128,97,"},
        EscapeCase{"OverlongFormRestLate", {{0, "\xe0"}, {400, "\x80\x80"}, {0, "a"}}, "224,128,128,97,"},
        EscapeCase{"SurrogateRestLate", {{0, "\xed"}, {400, "\xa0\x80"}, {0, "a"}}, "237,160,128,97,"},
        EscapeCase{"BeyondTheLastCodePointRestLate", {{0, "\xf4"}, {400, "\x90\x80\x80"}, {0, "a"}},
                   "244,144,128,128,97,"},
        EscapeCase{"LowestAfterE0RestLate", {{0, "\xe0"}, {400, "\xa0\x80"}, {0, "a"}}, "224,97,"},
        EscapeCase{"HighestBeforeTheSurrogatesRestLate", {{0, "\xed"}, {400, "\x9f\xbf"}, {0, "a"}}, "237,97,"},
        EscapeCase{"ThirdByteLate", {{0, "\xe0\xa0"}, {400, "\x80"}, {0, "a"}}, "224,97,"},
        // The refused byte leaves the character behind it: a 0x9b after it is a CSI again.
        EscapeCase{"RefusedRestThenCsi", {{0, "\xe0\x80\x9b" "6~a"}}, "224,128,27,97,"},
        EscapeCase{"RefusedRestLateThenCsi", {{0, "\xe0"}, {400, "\x80\x9b" "6~"}, {0, "a"}}, "224,128,27,97,"},
        EscapeCase{"CsiInsteadOfARestLate", {{0, "\xe0"}, {400, "\x9b" "6~"}, {0, "a"}}, "224,27,97,"},
        // A byte that cannot be in a sequence ends it and is a key of its own.
        EscapeCase{"CutSequence", {{0, "\x1b[2\ta"}}, "27,9,97,"}),
    [](const auto& info) { return std::string(info.param.name); });

// Over a key-mode span the terminal stays in key mode between key reads (nothing typed meanwhile
// is echoed); a line read inside it has the terminal's line mode, and the end of the span, also
// by an exception, restores the mode from before.
TEST(TerminalKeys, AKeyModeSpanHoldsNoEchoBetweenKeysAndLineModeForLines) {
    PtySession s([] {
        try {
            KeyModeSpan span(stdInput());
            say("BETWEEN " + childMode());
            say("KEY " + std::to_string(c_getch()) + " " + childMode());
            say("LINE[" + getLine(stdInput()) + "] " + childMode());
            throw std::runtime_error("leaving");
        } catch (const std::runtime_error&) {
            say("OUTSIDE " + childMode());
        }
        return 0;
    });
    ASSERT_TRUE(s.waitFor("BETWEEN canon=0 echo=0 isig=1\r\n")) << s.output();
    s.write("k");
    ASSERT_TRUE(s.waitFor("KEY 107 canon=0 echo=0 isig=1\r\n")) << s.output();
    ASSERT_TRUE(waitForMode(s, "canon=1 echo=1 isig=1"));
    s.write("typed\n");
    // Echoed as typed; once the line is read the key mode is back.
    ASSERT_TRUE(s.waitFor("typed\r\nLINE[typed] canon=0 echo=0 isig=1\r\n")) << s.output();
    ASSERT_TRUE(s.waitFor("OUTSIDE " + kCooked)) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_EQ(masterMode(s), kCooked);
}

// CTRL-C during a blocked key read, as the byte typed at the terminal and as a signal.
class TerminalInterrupt : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalInterrupt, ABlockedKeyReadThrowsUserInterruptAndRestoresTheMode) {
    const bool typed = GetParam();
    PtySession s([] {
        installInterruptHandler();
        say("READY");
        try {
            c_getch();
            say("NO INTERRUPT");
        } catch (const UserInterrupt&) {
            say("INTERRUPTED " + childMode());
        }
        // The reader is still usable afterwards.
        say("KEY " + std::to_string(c_getch()));
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    ASSERT_TRUE(waitForKeyMode(s));
    letItBlock();
    if (typed)
        s.sendCtrlC();
    else
        s.sendSigint();
    ASSERT_TRUE(s.waitFor("INTERRUPTED " + kCooked)) << s.output();
    s.write("z");
    EXPECT_TRUE(s.waitFor("KEY 122")) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
}

INSTANTIATE_TEST_SUITE_P(ByteOrSignal, TerminalInterrupt, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CtrlCByte" : "Sigint"; });

TEST(TerminalInterruptRace, AnInterruptPendingBeforeTheReadIsTakenAtOnce) {
    PtySession s([] {
        installInterruptHandler();
        raiseInterrupt();
        try {
            c_getch();
            say("NO INTERRUPT");
        } catch (const UserInterrupt&) {
            say("INTERRUPTED " + childMode());
        }
        return 0;
    });
    EXPECT_TRUE(s.waitFor("INTERRUPTED " + kCooked, Millis(3000))) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(0));
}

// Every way out of a blocked key read leaves the terminal in the mode it had before.
struct ExitPath {
    const char* name;
    bool withInterruptHandler;
    bool throughNoexcept;  // the interrupt meets a noexcept frame: std::terminate, abort
    int signal;            // sent to the child during the read (SIGINT comes as the typed byte)
    int expectedSignal;    // 0: the child exits with PtySession::kEscapedException
};

void PrintTo(const ExitPath& p, std::ostream* os) { *os << p.name; }

class TerminalExitPaths : public ::testing::TestWithParam<ExitPath> {};

void readKeyNoexcept() noexcept { c_getch(); }

TEST_P(TerminalExitPaths, TheTerminalModeIsRestored) {
    const ExitPath p = GetParam();
    PtySession s([p]() -> int {
        if (p.withInterruptHandler) installInterruptHandler();
        say("READY");
        if (p.throughNoexcept)
            readKeyNoexcept();
        else
            c_getch();
        say("READ RETURNED");
        return 0;
    });
    ASSERT_TRUE(s.waitFor("READY\r\n"));
    ASSERT_TRUE(waitForKeyMode(s)) << "the child should be blocked in key mode";
    letItBlock();
    if (p.signal == SIGINT)
        s.sendCtrlC();
    else
        s.sendSignal(p.signal);
    test::ExitStatus st = s.wait();
    if (p.expectedSignal)
        EXPECT_TRUE(st.killedBy(p.expectedSignal)) << st.describe();
    else
        EXPECT_TRUE(st.exitedWith(PtySession::kEscapedException)) << st.describe();
    EXPECT_EQ(masterMode(s), kCooked);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TerminalExitPaths,
    ::testing::Values(ExitPath{"ExceptionUnwinds", true, false, SIGINT, 0},
                      ExitPath{"UncaughtInNoexceptAborts", true, true, SIGINT, SIGABRT},
                      ExitPath{"CtrlCWithoutHandler", false, false, SIGINT, SIGINT},
                      ExitPath{"Sigterm", false, false, SIGTERM, SIGTERM},
                      ExitPath{"Sighup", false, false, SIGHUP, SIGHUP},
                      ExitPath{"Sigquit", false, false, SIGQUIT, SIGQUIT}),
    [](const auto& info) { return std::string(info.param.name); });

// The observation above sees a mode that a process leaves behind (so it can tell a fault).
TEST(TerminalExitPathsControl, AModeLeftBehindIsSeenFromTheMaster) {
    PtySession s([] {
        struct termios t;
        ::tcgetattr(STDIN_FILENO, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
        say("LEFT RAW");
        return 0;
    });
    ASSERT_TRUE(s.waitFor("LEFT RAW"));
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_EQ(masterMode(s), "canon=0 echo=0 isig=1");
}

TEST(ClearScreen, WritesTheAnsiSequenceOnlyToATerminal) {
    PtySession s([] {
        ::setenv("TERM", "xterm", 1);  // a terminal that can clear, whatever the tests run under
        clearScreen(std::cout);
        std::cout << "|ON TERMINAL" << std::endl;
        int p[2];
        if (::pipe(p) != 0) return 1;
        ::dup2(p[1], STDOUT_FILENO);  // standard output is no terminal now
        clearScreen(std::cerr);
        std::cerr << "|NOT ON TERMINAL" << std::endl;
        return 0;
    });
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_EQ(s.output(), "\x1b[2J\x1b[H|ON TERMINAL\r\n|NOT ON TERMINAL\r\n");
}

// ---- through a pipe ------------------------------------------------------------------------

// A child whose standard input is a pipe fed by the test; its output comes through the terminal.
class PipedInput : public ::testing::Test {
protected:
    void SetUp() override {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        // Above the standard streams: with standard input closed, pipe() would hand out fd 0,
        // which the terminal takes over in the child.
        for (int i = 0; i < 2; ++i) {
            fds_[i] = ::fcntl(p[i], F_DUPFD, 3);
            ::close(p[i]);
            ASSERT_GE(fds_[i], 3);
        }
    }
    void TearDown() override {
        closeWriteEnd();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    std::unique_ptr<PtySession> start(std::function<void()> body) {
        int rd = fds_[0], wr = fds_[1];
        auto s = std::make_unique<PtySession>([rd, wr, body] {
            ::dup2(rd, STDIN_FILENO);
            ::close(rd);
            ::close(wr);
            body();
            return 0;
        });
        ::close(fds_[0]);
        fds_[0] = -1;
        return s;
    }
    void feed(const std::string& bytes) {
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriteEnd() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
};

TEST_F(PipedInput, KeysAndLinesInterleaveUntilTheEndOfInput) {
    feed("k1line one\r\n\nlast");
    closeWriteEnd();
    auto s = start([] {
        Input& in = stdInput();
        int first = c_getch();
        int second = c_getch();
        say("KEY " + std::to_string(first) + " KEY " + std::to_string(second));
        while (auto l = in.readLine()) say("LINE[" + *l + "]");
        say(in.readKey() ? "KEY AFTER END" : "NO KEY AFTER END");
        try {
            getLine(in);
        } catch (const IoFailure& e) {
            say(std::string("FAILED ") + e.what());
        }
        try {
            c_getch();
        } catch (const IoFailure& e) {
            say(std::string("FAILED ") + e.what());
        }
        say("MODE " + childMode());
    });
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_EQ(s->output(),
              "KEY 107 KEY 49\r\nLINE[line one]\r\nLINE[]\r\nLINE[last]\r\nNO KEY AFTER END\r\n"
              "FAILED standard input: reading a line: end of input\r\n"
              "FAILED standard input: reading a key: end of input\r\nMODE no terminal\r\n");
}

TEST_F(PipedInput, NoBytesAreLostAcrossReadChunks) {
    // Far more than one read(2) chunk, with a key read before every line.
    std::string input;
    const int kLines = 3000;
    for (int i = 0; i < kLines; ++i) input += "k" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    feed(input);
    closeWriteEnd();
    auto s = start([] {
        int bad = 0, n = 0;
        for (;;) {
            auto k = stdInput().readKey();
            if (!k) break;
            auto l = stdInput().readLine();
            if (*k != 'k' || !l || *l != std::to_string(n)) ++bad;
            ++n;
        }
        say("LINES " + std::to_string(n) + " BAD " + std::to_string(bad));
    });
    EXPECT_TRUE(s->waitFor("LINES 3000 BAD 0")) << s->output();
    EXPECT_TRUE(s->wait().exitedWith(0));
}

TEST_F(PipedInput, AnInterruptDuringABlockedReadThrowsAndTheReaderGoesOn) {
    auto s = start([] {
        installInterruptHandler();
        say("READY");
        try {
            getLine(stdInput());
            say("NO INTERRUPT");
        } catch (const UserInterrupt&) {
            say("INTERRUPTED");
        }
        say("LINE[" + getLine(stdInput()) + "]");
    });
    ASSERT_TRUE(s->waitFor("READY\r\n"));
    letItBlock();
    s->sendSigint();
    ASSERT_TRUE(s->waitFor("INTERRUPTED\r\n")) << s->output();
    feed("after\n");
    EXPECT_TRUE(s->waitFor("LINE[after]")) << s->output();
    EXPECT_TRUE(s->wait().exitedWith(0));
}

TEST_F(PipedInput, AnInterruptUnderAHoldWaitsForTheFirstPollAfterIt) {
    auto s = start([] {
        installInterruptHandler();
        try {
            std::string line;
            {
                InterruptHold hold;
                say("READY");
                line = getLine(stdInput());
            }
            say("LINE[" + line + "]");
            pollInterrupt();
            say("NOT TAKEN");
        } catch (const UserInterrupt&) {
            say("TAKEN");
        }
    });
    ASSERT_TRUE(s->waitFor("READY\r\n"));
    letItBlock();
    s->sendSigint();
    letItBlock();
    feed("held\n");
    EXPECT_TRUE(s->waitFor("LINE[held]\r\nTAKEN")) << s->output();
    EXPECT_TRUE(s->wait().exitedWith(0));
}

// ---- lines without an end --------------------------------------------------------------------

// The child's peak memory, in KiB.
long peakKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A line over the bound is refused as a whole; its rest is skipped up to its newline without
// being kept, and the reader goes on with the next line. The end of input after it is still the
// end of input.
TEST_F(PipedInput, AnOverlongLineIsRefusedAndItsRestSkipped) {
    auto s = start([] {
        for (int i = 0; i < 5; ++i) {
            try {
                auto l = stdInput().readLine();
                say(l ? "LINE[" + l->substr(0, 20) + "] " + std::to_string(l->size()) : "END");
            } catch (const OverlongLine& e) {
                say(std::string("REFUSED ") + e.what());
            }
        }
        say("PEAK " + std::to_string(peakKiB()));
    });
    feed(std::string(kMaxLineBytes, 'a') + "\n");  // at the bound: taken
    const std::string chunk(1 << 20, 'b');
    for (int i = 0; i < 64; ++i) feed(chunk);  // 64 MiB without a newline
    feed("\nafter\n");
    feed(std::string(kMaxLineBytes + 1, 'c'));  // over it, and then the input ends
    closeWriteEnd();
    EXPECT_TRUE(s->wait(Millis(60000)).exitedWith(0));
    const std::string out = s->output();
    const std::string refused = "REFUSED standard input: reading a line: a line longer than 65536 bytes\r\n";
    EXPECT_EQ(out.substr(0, out.find("PEAK")),
              "LINE[aaaaaaaaaaaaaaaaaaaa] 65536\r\n" + refused + "LINE[after] 5\r\n" + refused + "END\r\n");
    const long peak = std::stol(out.substr(out.find("PEAK") + 5));
    EXPECT_LT(peak, 40 * 1024) << "KiB: the 64 MiB line was kept";
}

TEST_F(PipedInput, AnOverlongLineAtTheEndOfInputLeavesTheEnd) {
    auto s = start([] {
        try {
            stdInput().readLine();
        } catch (const OverlongLine&) {
            say("REFUSED");
        }
        say(stdInput().readLine() ? "LINE" : "END");
    });
    feed(std::string(kMaxLineBytes + 10, 'c'));
    closeWriteEnd();
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_EQ(s->output(), "REFUSED\r\nEND\r\n");
}

// Endless input without a newline (/dev/zero): refused, skipped up to a bound, then given up for
// good; neither the memory nor the time grows without bound.
TEST(EndlessInput, IsRefusedThenGivenUpAndEveryLaterReadFails) {
    PtySession s([] {
        const int zero = ::open("/dev/zero", O_RDONLY);
        ::dup2(zero, STDIN_FILENO);
        ::close(zero);
        auto attempt = [](const char* what, auto read) {
            try {
                read();
                say(std::string(what) + " READ");
            } catch (const OverlongLine& e) {
                say(std::string(what) + " REFUSED");
            } catch (const IoFailure& e) {
                say(std::string(what) + " FAILED " + e.what());
            }
        };
        attempt("LINE", [] { getLine(stdInput()); });
        attempt("LINE", [] { getLine(stdInput()); });
        attempt("LINE", [] { getLine(stdInput()); });
        attempt("KEY", [] { c_getch(); });
        say("PEAK " + std::to_string(peakKiB()));
        return 0;
    });
    EXPECT_TRUE(s.wait(Millis(60000)).exitedWith(0));
    const std::string out = s.output();
    const std::string failed = "standard input: reading a line: no line end in 268435456 bytes: the input is not "
                               "lines of text";
    EXPECT_EQ(out.substr(0, out.find("PEAK")), "LINE REFUSED\r\nLINE FAILED " + failed + "\r\nLINE FAILED " +
                                                   failed + "\r\nKEY FAILED standard input: reading a key: no line "
                                                   "end in 268435456 bytes: the input is not lines of text\r\n");
    EXPECT_LT(std::stol(out.substr(out.find("PEAK") + 5)), 40 * 1024) << "KiB";
}

// A line question refuses an overlong answer on a line of its own and asks again.
TEST_F(PipedInput, ALineQuestionAsksAgainAfterAnOverlongLine) {
    auto s = start([] {
        const std::string a = askLine(std::cout, "Q? ", stdInput());
        std::cout << "|" << a << "|" << std::endl;
    });
    feed(std::string(100000, 'x') + "\nanswer\n");
    closeWriteEnd();
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_EQ(s->output(), "Q? line too long (more than 65536 bytes): ignored\r\nQ? |answer|\r\n");
}

// ---- standard descriptors closed at the start ----------------------------------------------

// Closed standard input and error are held, so the files opened afterwards get other descriptors:
// text for standard error never lands in one, and standard input still fails as closed.
TEST(ClosedStandardDescriptors, AreHeldSoThatNoFileTakesOne) {
    char tmpl[] = "/tmp/vt_fds_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    PtySession s([dir] {
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        holdStandardDescriptors();
        NewFile first = createUniqueFile(dir + "/first.txt");
        NewFile second = createUniqueFile(dir + "/second.txt");
        *first.stream << "first\n" << std::flush;
        *second.stream << "second\n" << std::flush;
        std::cerr << "meant for standard error\n" << std::flush;
        try {
            getLine(stdInput());
            std::cout << "READ A LINE" << std::endl;
        } catch (const IoFailure& e) {
            std::cout << e.what() << std::endl;
        }
        return 0;
    });
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_EQ(s.output(), "standard input: reading a line: Bad file descriptor\r\n");
    auto contents = [&](const char* name) {
        std::ifstream in(dir + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(contents("first.txt"), "first\n");
    EXPECT_EQ(contents("second.txt"), "second\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt
