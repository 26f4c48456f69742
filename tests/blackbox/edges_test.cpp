// The built program where it meets the outside world: a screen that blocks, fails or goes away,
// a report file that cannot take its last bytes, CTRL-C during long reports, the terminal's echo
// over the walk, function keys, and terminals that cannot clear.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "blackbox/full_folder.h"
#include "blackbox/pty_session.h"

namespace vt {
namespace {

using test::ExitStatus;
using test::PtySession;
using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

std::string crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string modeText(int fd) {
    struct termios t;
    if (::tcgetattr(fd, &t) != 0) return "unknown";
    return std::string("canon=") + ((t.c_lflag & ICANON) ? "1" : "0") + " echo=" + ((t.c_lflag & ECHO) ? "1" : "0");
}
const std::string kCooked = "canon=1 echo=1";
const std::string kKeyMode = "canon=0 echo=0";

// Waits until the terminal is in the mode (the program switches it just before it reads).
bool waitForMode(PtySession& s, const std::string& mode) {
    for (int i = 0; i < 300; ++i) {
        if (modeText(s.masterFd()) == mode) return true;
        std::this_thread::sleep_for(Millis(10));
    }
    return false;
}

const std::string kChoose =
    "Choose a Study Plan Configuration (newline for default \"mathsB\"; enter name of other schema to use; space for "
    "no schema;  CTRL-C to abort)? ";
const std::string kFirst = "\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ";
const std::string kPrintQuestion =
    "replace default study plan report file name (veltrane.txt: enter new name; or newline to retain)? ";
// A prior study that is a whole plan: only the end node is left.
const std::string kWholePlanScript =
    "#newschema done #priors MathsB MAQV1120 MAQV1130 CSYV1110 DSCR1110 MAQV1170 CALV2110 SFTQ2120 CSYV2110 "
    "CSYV2120 CGRF2110 CALV3110 CALV3120 LOGQ1110 CSYV2130 DSCR3130 CGRF3110 CALV3140 CALV3130 CALV3150 CSYV3110 "
    "CALV4120 CGRF3120 DSCR2110 LOGQ2110\n";

// ---- the program with pipes (or a closed or full device) as its standard streams -------------

enum class Screen { Pipe, Closed, DevFull, ReaderGone };

// A child whose standard input is a pipe from the test (or the file inputFrom), standard error a
// pipe to it, and standard output as chosen. Nothing waits without a limit; a child still running
// at the end is killed.
class PipedRun {
public:
    PipedRun(const std::vector<std::string>& args, const std::filesystem::path& dir, Screen screen,
             bool sigpipeIgnored = false, const char* inputFrom = nullptr) {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> store{VELTRANE_BINARY};
        store.insert(store.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            if (inputFrom) ::dup2(::open(inputFrom, O_RDONLY), STDIN_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            if (screen == Screen::Closed) {
                ::close(STDOUT_FILENO);
            } else if (screen == Screen::DevFull) {
                int fd = ::open("/dev/full", O_WRONLY);
                ::dup2(fd, STDOUT_FILENO);
            } else {
                ::dup2(out[1], STDOUT_FILENO);
            }
            for (int fd = 3; fd < 64; ++fd) ::close(fd);
            ::signal(SIGPIPE, sigpipeIgnored ? SIG_IGN : SIG_DFL);
            ::signal(SIGINT, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            std::vector<char*> argv;
            for (std::string& a : store) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        toIn_ = in[1];
        fromOut_ = out[0];
        fromErr_ = err[0];
        if (screen == Screen::ReaderGone || screen == Screen::Closed || screen == Screen::DevFull) closeScreen();
    }
    ~PipedRun() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            int st;
            ::waitpid(pid_, &st, 0);
        }
        for (int fd : {toIn_, fromOut_, fromErr_})
            if (fd >= 0) ::close(fd);
    }

    pid_t pid() const { return pid_; }
    int screenFd() const { return fromOut_; }
    // False when the child no longer reads (it has ended).
    bool type(const std::string& bytes) {
        return ::write(toIn_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    void endInput() {
        if (toIn_ >= 0) ::close(toIn_);
        toIn_ = -1;
    }
    // The reader of standard output goes away.
    void closeScreen() {
        if (fromOut_ >= 0) ::close(fromOut_);
        fromOut_ = -1;
    }
    // Reads standard output until it shows text (true) or the time is up.
    bool readUntil(const std::string& text, Millis timeout = Millis(20000)) {
        const auto deadline = Clock::now() + timeout;
        while (out_.find(text) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            pump(fromOut_, out_, Millis(20));
        }
        return true;
    }
    // Reads standard output until it holds at least n bytes (true) or the time is up.
    bool readAtLeast(std::size_t n, Millis timeout = Millis(20000)) {
        const auto deadline = Clock::now() + timeout;
        while (out_.size() < n) {
            if (Clock::now() >= deadline) return false;
            pump(fromOut_, out_, Millis(20));
        }
        return true;
    }
    const std::string& screenText() const { return out_; }
    // Waits for the end (killing the child after the timeout) and collects standard error.
    ExitStatus wait(Millis timeout = Millis(20000)) {
        const auto deadline = Clock::now() + timeout;
        ExitStatus s;
        for (;;) {
            if (fromOut_ >= 0) pump(fromOut_, out_, Millis(0));
            pump(fromErr_, err_, Millis(10));
            int st;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                s.exited = WIFEXITED(st);
                s.code = s.exited ? WEXITSTATUS(st) : -1;
                s.signaled = WIFSIGNALED(st);
                s.signal = s.signaled ? WTERMSIG(st) : 0;
                break;
            }
            if (Clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &st, 0);
                s.timedOut = true;
                break;
            }
        }
        while (fromOut_ >= 0 && pump(fromOut_, out_, Millis(0))) {
        }
        while (pump(fromErr_, err_, Millis(0))) {
        }
        status_ = s;
        return s;
    }
    const std::string& errText() const { return err_; }

private:
    // Takes what a pipe has within d; false when nothing came (or it has ended).
    static bool pump(int fd, std::string& into, Millis d) {
        struct pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(d.count())) <= 0) return false;
        char buf[65536];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        into.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int toIn_ = -1, fromOut_ = -1, fromErr_ = -1;
    std::string out_, err_;
    std::optional<ExitStatus> status_;
};

class Edges : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vt-edges-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        // Writing to a child that has ended must fail here, not end the test program.
        ::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<PtySession> start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return std::make_unique<PtySession>(VELTRANE_BINARY, args, dir_.string(), env);
    }
    void writeScript(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    static void expectShown(PtySession& s, const std::string& text, Millis timeout = Millis(20000)) {
        ASSERT_TRUE(s.waitFor(crlf(text), timeout)) << "waiting for:\n" << text << "\ngot:\n" << s.outputAfterCursor();
    }
    std::vector<std::string> dirEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    std::filesystem::path dir_;
};

// ---- the screen ------------------------------------------------------------------------------

// CTRL-C while the program is blocked writing to a reader that is behind: the write is finished
// when the reader catches up, and then the interrupt stops the run as usual.
TEST_F(Edges, CtrlCDuringABlockedScreenWriteFinishesTheWriteThenStops) {
    PipedRun run({"-c", "-g", "-y111"}, dir_, Screen::Pipe);
    ASSERT_GT(::fcntl(run.screenFd(), F_SETPIPE_SZ, 4096), 0);
    ASSERT_TRUE(run.type("\n\n"));
    // Blocked: the pipe holds text nobody reads, and no more comes.
    int queued = 0, still = 0;
    for (int i = 0; i < 2000 && still < 20; ++i) {
        std::this_thread::sleep_for(Millis(10));
        int now = 0;
        ::ioctl(run.screenFd(), FIONREAD, &now);
        still = now > 0 && now == queued ? still + 1 : 0;
        queued = now;
    }
    ASSERT_EQ(still, 20) << "the program never blocked writing to its standard output";
    std::this_thread::sleep_for(Millis(100));
    ::kill(run.pid(), SIGINT);
    std::this_thread::sleep_for(Millis(300));
    ASSERT_TRUE(run.readUntil("\n\nStop: user interrupt\nenter newline to quit\n"))
        << "the end of what came:\n" << run.screenText().substr(run.screenText().size() - std::min<std::size_t>(
                                              run.screenText().size(), 500));
    // The stop may have taken the second newline typed at the start already.
    run.type("\n");
    ExitStatus st = run.wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_EQ(run.errText(), "");

    // Nothing was dropped: up to the stop, the text is what an uninterrupted run writes (that run
    // goes on for long; it is ended once it has written as much).
    const std::string interrupted = run.screenText().substr(0, run.screenText().find("\n\nStop: user interrupt"));
    PipedRun whole({"-c", "-g", "-y111"}, dir_, Screen::Pipe);
    ASSERT_TRUE(whole.type("\n\n"));
    ASSERT_TRUE(whole.readAtLeast(interrupted.size()));
    EXPECT_TRUE(whole.screenText().compare(0, interrupted.size(), interrupted) == 0)
        << "the interrupted run's text differs from byte "
        << std::mismatch(interrupted.begin(), interrupted.end(), whole.screenText().begin()).first -
               interrupted.begin();
}

struct ScreenFault {
    const char* name;
    Screen screen;
    bool sigpipeIgnored;  // as the parent left it
    const char* reason;
};
void PrintTo(const ScreenFault& f, std::ostream* os) { *os << f.name; }

class ScreenFaults : public Edges, public ::testing::WithParamInterface<ScreenFault> {};

// An information-only run writes its report file and nothing else needs the screen: a screen that
// cannot be written must still end the run as failed, with the reason, and leave no report.
TEST_P(ScreenFaults, AFailedScreenWriteEndsTheRunWithItsReason) {
    const ScreenFault f = GetParam();
    PipedRun run({"-i"}, dir_, f.screen, f.sigpipeIgnored);
    run.type("\n");
    run.endInput();
    ExitStatus st = run.wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_EQ(run.errText(), std::string("veltrane: standard output: write: ") + f.reason + "\n");
    EXPECT_EQ(dirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ScreenFaults,
    ::testing::Values(ScreenFault{"Closed", Screen::Closed, false, "Bad file descriptor"},
                      ScreenFault{"FullDevice", Screen::DevFull, false, "No space left on device"},
                      ScreenFault{"ReaderGone", Screen::ReaderGone, false, "Broken pipe"},
                      ScreenFault{"ReaderGoneSigpipeIgnored", Screen::ReaderGone, true, "Broken pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader goes away in the middle of the walk while keys keep coming: the next write ends the
// run through the stop instead of answering keys into nowhere.
TEST_F(Edges, AReaderThatGoesAwayDuringTheWalkEndsTheRun) {
    PipedRun run({"-c", "-y2024"}, dir_, Screen::Pipe, /*sigpipeIgnored=*/true);
    ASSERT_TRUE(run.type("\n"));
    ASSERT_TRUE(run.readUntil("[more below]\n\nNext? "));
    run.closeScreen();
    const auto deadline = Clock::now() + Millis(10000);
    while (Clock::now() < deadline && run.type("5")) {
        int st;
        if (::waitpid(run.pid(), &st, WNOHANG | WNOWAIT) == run.pid()) break;
        std::this_thread::sleep_for(Millis(5));
    }
    ExitStatus st = run.wait(Millis(1000));
    EXPECT_TRUE(st.exitedWith(1)) << st.describe() << " (still answering keys with nobody reading)";
    EXPECT_EQ(run.errText(), "veltrane: standard output: write: Broken pipe\n");
}

// ---- printing a plan whose last bytes do not fit --------------------------------------------

// How a later planning run's section of the report file begins (the end node's print opens its
// record with one).
const std::string kSectionRule = "==========================================\n";

struct PrintCase {
    const char* name;
    std::vector<std::string> args;
    std::string script;        // written as done.dds when not empty
    std::string choice;        // the answer to the configuration question
    std::string keysBeforeF;   // moves to the node to print
    std::string recordStart;   // how the print's last record begins in the file
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintFlush : public Edges, public ::testing::WithParamInterface<PrintCase> {
protected:
    // Runs to the node, prints it and answers the file question. The file may grow to `limit`
    // bytes (0: no limit). Returns the session once `until` is shown after the answer.
    std::unique_ptr<PtySession> printWithLimit(const PrintCase& c, rlim_t limit, const std::string& until) {
        std::vector<std::string> store{VELTRANE_BINARY};
        store.insert(store.end(), c.args.begin(), c.args.end());
        const std::string dir = dir_.string();
        auto s = std::make_unique<PtySession>([store, dir, limit]() mutable -> int {
            if (limit) {
                struct rlimit rl{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &rl);
            }
            if (::chdir(dir.c_str()) != 0) return 126;
            std::vector<char*> argv;
            for (std::string& a : store) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            return 127;
        });
        [&] {
            expectShown(*s, kChoose);
            s->write(c.choice + "\r");
            expectShown(*s, "Next? ");
            for (char k : c.keysBeforeF) {
                s->write(std::string(1, k));
                expectShown(*s, "Next? ");
            }
            s->write("f");
            expectShown(*s, kPrintQuestion);
            s->write("\r");
            expectShown(*s, until);
        }();
        return s;
    }
};

// The file without its second line (the header's time stamp).
std::string withoutTimeStamp(const std::string& file) {
    const std::size_t first = file.find('\n');
    const std::size_t second = first == std::string::npos ? first : file.find('\n', first + 1);
    return second == std::string::npos ? file : file.substr(0, first + 1) + file.substr(second + 1);
}

// "... done" means the record is in the file: a record whose last flush fails shows the stop
// instead, and the stop's question is asked with the terminal back in its line mode. The file
// keeps only whole records: the plan cut short is taken out again.
TEST_P(PrintFlush, DoneOnlyAfterTheRecordReachedTheFile) {
    const PrintCase c = GetParam();
    if (!c.script.empty()) writeScript("done.dds", c.script);
    std::string whole;
    {
        auto s = printWithLimit(c, 0, "... done");
        if (HasFatalFailure()) return;
        whole = readFile(dir_ / "veltrane.txt");
        s->write("k");
        EXPECT_TRUE(s->wait().exitedWith(0));
    }
    std::filesystem::remove(dir_ / "veltrane.txt");
    // All but the last few bytes fit (the header's time stamp varies in length by a few digits;
    // the record after the header's flush is longer than this).
    const std::uintmax_t limit = whole.size() - 20;
    auto s = printWithLimit(c, limit, "\n\nStop: veltrane.txt: write: File too large\nenter newline to quit\n");
    if (HasFatalFailure()) return;
    const std::string out = s->output();
    const std::string printing = "printing plan to veltrane.txt ...";
    ASSERT_NE(out.rfind(printing), std::string::npos) << out;
    EXPECT_EQ(out.find("done", out.rfind(printing)), std::string::npos) << out.substr(out.rfind(printing));
    EXPECT_TRUE(waitForMode(*s, kCooked)) << modeText(s->masterFd());
    s->write("\r");
    ExitStatus st = s->wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    const std::string kept = withoutTimeStamp(whole);
    ASSERT_NE(kept.rfind(c.recordStart), std::string::npos);
    EXPECT_EQ(withoutTimeStamp(readFile(dir_ / "veltrane.txt")), kept.substr(0, kept.rfind(c.recordStart)));
}

// A print that cannot write even the file's header leaves no file behind: the stop, no "done".
TEST_P(PrintFlush, AFileWithoutItsHeaderIsRemoved) {
    const PrintCase c = GetParam();
    if (!c.script.empty()) writeScript("done.dds", c.script);
    auto s = printWithLimit(c, 100, "\n\nStop: veltrane.txt: write: File too large\nenter newline to quit\n");
    if (HasFatalFailure()) return;
    EXPECT_EQ(s->output().find("printing plan to"), std::string::npos) << "the header is written first";
    s->write("\r");
    EXPECT_TRUE(s->wait().exitedWith(1));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "veltrane.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, PrintFlush,
    ::testing::Values(PrintCase{"TermNode", {"-c", "-y2024"}, "", "", "", "-----\nPlan:"},
                      PrintCase{"FinalTermNode", {"-c", "-y2024"}, "", "", "22222", "-----\nPlan:"},
                      PrintCase{"EndNode", {"-c", "done.dds"}, kWholePlanScript, "done", "", kSectionRule}),
    [](const auto& info) { return std::string(info.param.name); });

// A walk that prints several times: how it reaches its first node to print, and the keys before
// each later print (taken in turn).
struct SweepCase {
    const char* name;
    std::vector<std::string> args;
    std::string script;  // written as done.dds when not empty
    std::string choice;  // the answer to the configuration question
    std::string reach;   // keys from the first plan to the first node to print ("\x03" answers a question)
    std::vector<std::string> between;
    int prints;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class PrintSweep : public Edges, public ::testing::WithParamInterface<SweepCase> {};

// A file-size limit that meets any byte of a later print, swept over every record's boundaries:
// the file holds whole records only, one for each "... done" on the screen. A print's record
// ends where the print ends, never at a flush inside it (the term node's listing flushes before
// its last line; the end node's record begins with a section header). The limit is set once the
// first print has written the header, whose time stamp varies in length, so that it falls at the
// same byte of the later records in every run.
TEST_P(PrintSweep, AFileSizeLimitAtAnyByteOfAPrintKeepsOnlyWholeRecords) {
    const SweepCase& c = GetParam();
    if (!c.script.empty()) writeScript("done.dds", c.script);
    const int prints = c.prints;
    struct Run {
        std::unique_ptr<PtySession> s;
        std::vector<std::uintmax_t> sizes;  // the file's size after each "... done"
        int done = 0;
        bool stopped = false;
    };
    const std::filesystem::path file = dir_ / "veltrane.txt";
    // Prints until the stop or the last print; with a limit, it is set `limitAfterFirst` bytes
    // past the file's end once the first print is done.
    auto run = [&](std::optional<std::uintmax_t> limitAfterFirst) {
        std::filesystem::remove(file);
        Run r;
        std::vector<std::string> store{VELTRANE_BINARY};
        store.insert(store.end(), c.args.begin(), c.args.end());
        const std::string dir = dir_.string();
        r.s = std::make_unique<PtySession>([store, dir]() mutable -> int {
            ::signal(SIGXFSZ, SIG_IGN);
            if (::chdir(dir.c_str()) != 0) return 126;
            std::vector<char*> argv;
            for (std::string& a : store) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            return 127;
        });
        PtySession& s = *r.s;
        expectShown(s, kChoose);
        s.write(c.choice + "\r");
        expectShown(s, "Next? ");
        for (char k : c.reach) {
            s.write(std::string(1, k));
            if (k == '/') expectShown(s, "(newline terminates):");
            else expectShown(s, "Next? ");
        }
        const std::string stop = crlf("\n\nStop: veltrane.txt: write: File too large\nenter newline to quit\n");
        for (int i = 0; i < prints && !r.stopped; ++i) {
            if (i > 0) {
                s.write(c.between[(i - 1) % c.between.size()]);
                expectShown(s, "Next? ");
            }
            s.write("f");
            if (i == 0) {
                expectShown(s, kPrintQuestion);
                s.write("\r");
            }
            expectShown(s, "printing plan to veltrane.txt ...");
            for (auto deadline = Clock::now() + Millis(20000); Clock::now() < deadline; s.settle(Millis(5))) {
                const std::string after = s.outputAfterCursor();
                if (after.find(stop) != std::string::npos) {
                    r.stopped = true;
                    break;
                }
                if (after.find("... done") != std::string::npos) {
                    s.waitFor("... done");
                    ++r.done;
                    r.sizes.push_back(std::filesystem::file_size(file));
                    break;
                }
            }
            if (i == 0 && limitAfterFirst) {
                struct rlimit rl{r.sizes.at(0) + *limitAfterFirst, r.sizes.at(0) + *limitAfterFirst};
                EXPECT_EQ(::prlimit(s.pid(), RLIMIT_FSIZE, &rl, nullptr), 0);
            }
            if (!r.stopped) expectShown(s, "Next? ");
        }
        if (r.stopped) {
            EXPECT_TRUE(waitForMode(s, kCooked));
            s.write("\r");
            EXPECT_TRUE(s.wait().exitedWith(1));
        } else {
            s.write("k");
            EXPECT_TRUE(s.wait().exitedWith(0));
        }
        return r;
    };
    const Run whole = run(std::nullopt);
    if (HasFatalFailure()) return;
    ASSERT_EQ(whole.done, prints);
    ASSERT_FALSE(whole.stopped);
    const std::string reference = withoutTimeStamp(readFile(file));
    const std::uintmax_t stampLength = readFile(file).size() - reference.size();
    // The later records' ends, counted from the first record's end.
    std::vector<std::uintmax_t> ends;
    for (int i = 1; i < prints; ++i) ends.push_back(whole.sizes[i] - whole.sizes[0]);
    // Around each boundary, and over the last bytes of each record (where the term node's listing
    // has been flushed and its last line has not), and for a record that opens with a section
    // header, the bytes around the header's end.
    std::vector<std::uintmax_t> limits;
    std::uintmax_t start = 0;
    for (std::uintmax_t end : ends) {
        std::vector<std::uintmax_t> at = {start, start + 1, end - 14, end - 13, end - 12, end - 7, end - 1};
        const std::string record = reference.substr(whole.sizes[0] - stampLength + start, end - start);
        if (record.starts_with(kSectionRule)) {
            const std::size_t header = record.find("\n\n") + 1;  // the header's blank line ends it
            for (std::uintmax_t d : {header - 1, header, header + 1}) at.push_back(start + d);
        }
        std::sort(at.begin(), at.end());
        for (std::uintmax_t a : at)
            if (a >= start && a < end && (limits.empty() || a > limits.back())) limits.push_back(a);
        start = end;
    }
    limits.push_back(ends.back());  // everything fits
    for (std::uintmax_t limit : limits) {
        SCOPED_TRACE("limit: " + std::to_string(limit) + " bytes after the first record");
        const Run r = run(limit);
        if (HasFatalFailure()) return;
        // As many whole records as fit, and "done" for each of them.
        int fit = 1;
        while (fit < prints && ends[fit - 1] <= limit) ++fit;
        EXPECT_EQ(r.done, fit);
        EXPECT_EQ(r.stopped, fit < prints);
        const std::string text = withoutTimeStamp(readFile(file));
        const std::uintmax_t kept = whole.sizes[fit - 1] - stampLength;
        EXPECT_EQ(text, reference.substr(0, kept)) << "the file ends:\n"
                                                    << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, PrintSweep,
    ::testing::Values(
        // Term nodes with ever longer listings, then the final-term node.
        SweepCase{"DownOnePlan", {"-c", "-y2024"}, "", "", "", {"2"}, 6},
        // The end node where prior study is the whole degree, printed again after each of its edges
        // (the bottom among them), and as debug browsing shows it.
        SweepCase{"EndNodeAtItsEdges", {"-c", "done.dds"}, kWholePlanScript, "done", "", {"2", "4", "6", "8"}, 5},
        SweepCase{"EndNodeBrowsed", {"-c", "-g", "-y12", "done.dds"}, kWholePlanScript, "done", "", {"2", "5"}, 4},
        // The suspended node (CTRL-C at the search question), printed again after a redisplay.
        SweepCase{"SuspendedNode", {"-c", "-y2024"}, "", "", "/\x03", {"5", "2"}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Debug browsing shows plans that were never validated; their set lines carry a member list with
// an empty name, which the print leaves out instead of stopping on it halfway through the record.
TEST_F(Edges, DebugBrowsingPrintsACompletePlanWhole) {
    auto s = start({"-c", "-g", "-y12"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Next? ");
    for (int i = 0; i < 5; ++i) {
        s->write("2");
        expectShown(*s, "Next? ");
    }
    ASSERT_NE(s->output().find("complete!"), std::string::npos) << s->output();
    s->write("f");
    expectShown(*s, kPrintQuestion);
    s->write("\r");
    expectShown(*s, "printing plan to veltrane.txt ...... done");
    s->write("k");
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_EQ(s->output().find("Stop:"), std::string::npos);
    const std::string report = readFile(dir_ / "veltrane.txt");
    const std::string tail =
        "Invalid: #48 total (incl. any prior study)\nfrom course/unit sets:\n... partA: #24 \n"
        "... A y1 Calculus & Algebra: #2 \n... partB: #6 \n... partC: #14 \n... electives: #4 \n... level 1: #12 \n"
        "... level 3+: #20 \n... #somewheres: #22 \n\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// The same on a full disk: prints go into a report file on a small file system until one does not
// fit; the file then holds exactly the records whose print said "... done". A report file whose
// header does not fit at all is not left behind.
TEST_F(Edges, AFullDiskKeepsOnlyWholeRecords) {
    struct Case {
        const char* name;
        std::size_t freeBytes;
    };
    for (const Case& c : {Case{"one page free", 4096}, Case{"nothing free", 0}}) {
        SCOPED_TRACE(c.name);
        test::FullFolder full(dir_ / "full", c.freeBytes);
        if (!full.mounted()) GTEST_SKIP() << "no small file system to fill: " << full.why();
        auto s = start({"-c", "-y2024"});
        expectShown(*s, kChoose);
        s->write("\r");
        expectShown(*s, "Next? ");
        s->write("22222");  // the final-term node: its plan is the longest record
        for (int i = 0; i < 5; ++i) expectShown(*s, "Next? ");
        s->write("f");
        expectShown(*s, kPrintQuestion);
        s->write("full/plans.txt\r");
        const std::string stop = "\n\nStop: full/plans.txt: write: No space left on device\nenter newline to quit\n";
        // Each print ends in "... done" or in the stop.
        auto printed = [&] {
            for (auto deadline = Clock::now() + Millis(20000); Clock::now() < deadline; s->settle(Millis(10))) {
                const std::string after = s->outputAfterCursor();
                if (after.find(crlf(stop)) != std::string::npos) return false;
                if (after.find("... done") != std::string::npos) return s->waitFor("... done");
            }
            return false;
        };
        int done = 0;
        for (; done < 100 && printed(); ++done) {
            expectShown(*s, "Next? ");
            s->write("f");
        }
        expectShown(*s, stop);
        s->write("\r");
        EXPECT_TRUE(s->wait().exitedWith(1));
        const std::filesystem::path file = dir_ / "full" / "plans.txt";
        if (c.freeBytes == 0) {
            EXPECT_EQ(done, 0);
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        EXPECT_GT(done, 0);
        const std::string text = readFile(file);
        int records = 0;
        for (auto at = text.find("Plan:\n"); at != std::string::npos; at = text.find("Plan:\n", at + 1)) ++records;
        EXPECT_EQ(records, done);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    }
}

// ---- standard error closed at the start ------------------------------------------------------

// Where a descriptor of a running process leads.
std::string descriptorTarget(pid_t pid, int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec).string();
}

// Started with standard error closed, the program holds its descriptor, so the report file the
// first print opens gets another one: a message meant for standard error, such as the one of a
// CTRL-C during a later run's first search, never lands in the report.
TEST_F(Edges, AClosedStandardErrorNeverLandsInTheReport) {
    writeScript("done.dds", kWholePlanScript);
    const std::string dir = dir_.string();
    // Five terms cannot hold the degree: the second run's first search takes a while, since with
    // unspecified credit allowed (-u) the search has no credit bounds to prove it at once.
    PtySession s([dir]() -> int {
        ::close(STDERR_FILENO);
        if (::chdir(dir.c_str()) != 0) return 126;
        const char* argv[] = {VELTRANE_BINARY, "-c", "-u", "-y2024", "-d5", "done.dds", nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        return 127;
    });
    expectShown(s, kChoose);
    s.write("done\r");
    expectShown(s, "Next? ");
    s.write("f");
    expectShown(s, kPrintQuestion);
    s.write("\r");
    expectShown(s, "printing plan to veltrane.txt ...... done\n");
    expectShown(s, "Next? ");
    EXPECT_EQ(descriptorTarget(s.pid(), STDERR_FILENO), "/dev/null");
    const std::string report = (dir_ / "veltrane.txt").string();
    for (int fd = 0; fd <= 2; ++fd) EXPECT_NE(descriptorTarget(s.pid(), fd), report) << fd;
    const std::string reload = "else abort with CTRL-C";
    s.write("q");
    expectShown(s, reload);
    s.write("\r");
    expectShown(s, kChoose);
    s.write("\r");
    expectShown(s, "Starting ...");
    std::this_thread::sleep_for(Millis(200));
    s.sendCtrlC();
    expectShown(s, reload);
    const bool searchEndedFirst = s.output().find("No complete study plans found!") != std::string::npos;
    s.write("\r");
    expectShown(s, kChoose);
    s.write("\x04");  // the input ends at the configuration question: the run ends normally
    ExitStatus st = s.wait();
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
    const std::string text = readFile(report);
    EXPECT_EQ(text.find("initial search"), std::string::npos) << text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    if (searchEndedFirst) GTEST_SKIP() << "the first search ended before CTRL-C: nothing was meant for standard error";
}

// ---- input without an end --------------------------------------------------------------------

const std::string kOverlong = "line too long (more than 65536 bytes): ignored\n";

// `veltrane < /dev/zero`: the endless line is refused, the question asked again, and when no line
// end comes in 256 MiB the input is given up; the stop's own read then ends the run at once.
TEST_F(Edges, EndlessInputWithoutANewlineEndsTheRunThroughTheStop) {
    PipedRun run({"-c", "-y2024"}, dir_, Screen::Pipe, false, "/dev/zero");
    ExitStatus st = run.wait(Millis(60000));
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    const std::string reason =
        "standard input: reading a line: no line end in 268435456 bytes: the input is not lines of text";
    const std::string tail = "\n" + kChoose + kOverlong + "\n" + kChoose + "\n\nStop: " + reason + "\nenter newline to quit\n";
    const std::string& out = run.screenText();
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(run.errText(), "veltrane: " + reason + "\n");
}

// A 100 MB line at a question is refused as a whole and skipped; the question comes again and
// the next line answers it.
TEST_F(Edges, AnOverlongLineIsRefusedAndTheQuestionAskedAgain) {
    PipedRun run({"-c", "-y2024"}, dir_, Screen::Pipe);
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(run.type(chunk));
    ASSERT_TRUE(run.type("\n\nk"));
    run.endInput();
    ExitStatus st = run.wait(Millis(60000));
    EXPECT_TRUE(st.exitedWith(0)) << st.describe();
    EXPECT_NE(run.screenText().find(kChoose + kOverlong + "\n" + kChoose + "\nGenerating study plans"), std::string::npos)
        << run.screenText();
    EXPECT_EQ(run.errText(), "");
}

// The bound is exact, however the line arrives: at most 65,536 bytes before its line end, in one
// write or in pieces that the program reads apart, and a CR LF is one line end also when the CR
// and the LF come in separate reads.
TEST_F(Edges, TheLineBoundIsExactHoweverTheLineArrives) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;  // written with a pause between them
        std::size_t accepted;             // the length of the answer taken; 0: refused
    };
    const std::string x16 = std::string(65536, 'x');
    const std::vector<Case> cases = {
        {"65536 in one write", {x16 + "\n"}, 65536},
        {"65537 in one write", {x16 + "x\n"}, 0},
        {"69630 in one write", {x16 + std::string(4094, 'x') + "\n"}, 0},
        {"65536, then the newline", {x16, "\n"}, 65536},
        {"65537 in pieces", {std::string(40000, 'x'), std::string(25537, 'x'), "\n"}, 0},
        {"65536 and CR LF in one write", {x16 + "\r\n"}, 65536},
        {"65536 and the CR, then the LF", {x16 + "\r", "\n"}, 65536},
        {"65536, the CR, the LF, each apart", {x16, "\r", "\n"}, 65536},
        {"65537 and the CR, then the LF", {x16 + "x\r", "\n"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipedRun run({"-c", "-y2024"}, dir_, Screen::Pipe);
        ASSERT_TRUE(run.readUntil(kChoose));
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(run.type(piece));
            std::this_thread::sleep_for(Millis(100));  // read apart from the next piece
        }
        run.endInput();
        // The end of input at the question asked again ends the run; at the question after an
        // unknown configuration it ends the run through the stop.
        ExitStatus st = run.wait();
        EXPECT_TRUE(st.exitedWith(c.accepted ? 1 : 0)) << st.describe();
        const std::string after = run.screenText().substr(run.screenText().find(kChoose) + kChoose.size());
        const std::string expected = c.accepted ? "unknown Configuration \"" + std::string(c.accepted, 'x') + "\"\n"
                                                : kOverlong + "\n" + kChoose;
        EXPECT_EQ(after.substr(0, expected.size()), expected) << after.substr(0, 200);
    }
}

// CTRL-C while a line without an end comes in: the stop's own read does not read on in that
// line; the bound ends the run at once.
TEST_F(Edges, TheStopsReadEndsTheRunAtAnOverlongLine) {
    PipedRun run({"-c", "-y2024"}, dir_, Screen::Pipe);
    ASSERT_TRUE(run.readUntil(kChoose));
    ASSERT_TRUE(run.type(std::string(1000, 'x')));
    std::this_thread::sleep_for(Millis(200));
    ::kill(run.pid(), SIGINT);
    ASSERT_TRUE(run.readUntil("\n\nStop: user interrupt\nenter newline to quit\n"));
    run.type(std::string(70000, 'y'));  // the program may end before it has read all of it
    ExitStatus st = run.wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_EQ(run.errText(), "veltrane: standard input: reading a line: a line longer than 65536 bytes\n");
}

// ---- CTRL-C during the information-only run -------------------------------------------------

// A script with tens of thousands of configurations: CTRL-C while their reports are written stops
// the run there, with the reports written so far whole, not after all of them.
TEST_F(Edges, CtrlCDuringTheConfigurationReportsIsTakenAtOnce) {
    std::string script;
    for (int i = 0; i < 40000; ++i) script += "#newschema s" + std::to_string(i) + " #priors MathsB\n";
    writeScript("veltrane.dds", script);
    auto s = start({"-i", "-p"});
    expectShown(*s, "POWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C");
    s->write("\r");
    expectShown(*s, "replace default report file name (veltrane.txt: enter new name; or newline to retain)? ");
    s->write("\r");
    // Well into the configurations' reports.
    const std::filesystem::path report = dir_ / "veltrane.txt";
    bool inside = false;
    for (auto deadline = Clock::now() + Millis(60000); !inside && Clock::now() < deadline;) {
        std::error_code ec;
        inside = std::filesystem::file_size(report, ec) > 200000 && !ec;
        if (!inside) std::this_thread::sleep_for(Millis(2));
    }
    ASSERT_TRUE(inside);
    s->sendSigint();
    expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
    s->write("\r");
    EXPECT_TRUE(s->wait().exitedWith(1));
    const std::string text = readFile(report);
    EXPECT_EQ(text.find("PUBLIC SET VALUES:"), std::string::npos) << "the reports went on after CTRL-C";
    // Whole records only: the last one ends with its blank line.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

// ---- the terminal over the walk -------------------------------------------------------------

// Keys typed while a search computes are not echoed into the display (they are acted on
// afterwards); the search question is asked with echo, and CTRL-C there suspends the node.
TEST_F(Edges, NoEchoDuringTheWalkAndLineModeAtItsQuestions) {
    auto s = start({"-c", "-y2024", "-d6"});
    expectShown(*s, kChoose);
    s->write("\r");
    const std::string first = "\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1110] = #8\n[more below]\n\nNext? ";
    expectShown(*s, "Starting ..." + first);
    s->write("/");
    expectShown(*s, "... search right (no default set yet) for (newline terminates):");
    EXPECT_TRUE(waitForMode(*s, kCooked)) << modeText(s->masterFd());
    s->write("PHYQ\r");
    expectShown(*s, "PHYQ\nsearching right for PHYQ ... ");  // the answer is echoed as typed
    EXPECT_EQ(modeText(s->masterFd()), kKeyMode) << "echo is on while the search computes";
    s->write("z");
    s->settle(Millis(500));
    ASSERT_EQ(s->outputAfterCursor(), "") << "the search ended too soon, or the key was echoed";
    s->sendSigint();
    expectShown(*s, "search for string \"PHYQ\" interrupted ... redisplaying original ..." + first + "eh? ");
    // CTRL-C at the question: the node is suspended, r retries.
    s->write("/");
    expectShown(*s, "... search right (default \"PHYQ\") for (newline terminates):");
    EXPECT_TRUE(waitForMode(*s, kCooked)) << modeText(s->masterFd());
    s->write("AB");
    expectShown(*s, "AB");
    s->sendCtrlC();
    expectShown(*s, " search for valid study plan suspended ...\n\n2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] "
                    "[DSCR1110] = #8\nSUSPENDED\nNext? ");
    EXPECT_TRUE(waitForMode(*s, kKeyMode)) << modeText(s->masterFd());
    s->write("r");
    expectShown(*s, "... retry suspension ..." + first);
    s->write("k");
    expectShown(*s, "... kill ...");
    EXPECT_TRUE(s->wait().exitedWith(0));
    EXPECT_EQ(modeText(s->masterFd()), kCooked);
}

// Keys typed while the first plan is searched for are not echoed into "Starting ...": the key
// mode is in force from the first search on.
TEST_F(Edges, NoEchoDuringTheInitialSearch) {
    // A long first search that finds nothing: unspecified credit allowed (-u), the search has no
    // credit bounds to prove at once that five terms cannot hold the degree.
    auto s = start({"-c", "-u", "-y2024", "-d5"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ...");
    EXPECT_TRUE(waitForMode(*s, kKeyMode)) << modeText(s->masterFd());
    s->write("2468");
    s->settle(Millis(500));
    ASSERT_EQ(s->outputAfterCursor(), "") << "the search ended too soon, or the keys were echoed";
    s->sendSigint();
    expectShown(*s, " initial search for valid study plan aborted ...\n");
    expectShown(*s, "enter newline when ready to continue, else abort with CTRL-C");
    EXPECT_TRUE(waitForMode(*s, kCooked)) << modeText(s->masterFd());
    s->sendCtrlC();
    expectShown(*s, "\n\nStop: user interrupt\nenter newline to quit\n");
    s->write("\r");
    EXPECT_TRUE(s->wait().exitedWith(1));
    EXPECT_EQ(modeText(s->masterFd()), kCooked);
}

// A signal that ends the program while the walk computes still leaves the terminal as it was.
TEST_F(Edges, TheTerminalIsRestoredWhenASignalEndsTheWalk) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        auto s = start({"-c", "-y2024", "-d6"});
        expectShown(*s, kChoose);
        s->write("\r");
        expectShown(*s, "Next? ");
        s->write("/");
        expectShown(*s, "(newline terminates):");
        s->write("PHYQ\r");
        expectShown(*s, "searching right for PHYQ ... ");
        ASSERT_TRUE(waitForMode(*s, kKeyMode));
        s->sendSignal(sig);
        ExitStatus st = s->wait();
        EXPECT_TRUE(st.killedBy(sig)) << st.describe();
        EXPECT_EQ(modeText(s->masterFd()), kCooked);
    }
}

// A function or cursor key is one key the walk does not know: one "eh? " for the whole sequence,
// none of its bytes acting as a command, however its bytes arrive. So is ESC with the byte after
// it (Alt with a digit), and the 8-bit CSI's sequence. A lone ESC is a key of its own and does
// not hang.
TEST_F(Edges, FunctionAndCursorKeysAreOneUnknownKeyEach) {
    struct Key {
        const char* name;
        std::vector<std::pair<int, std::string>> pieces;  // milliseconds to wait, then the bytes
    };
    const std::vector<Key> keys = {
        {"PageDown", {{0, "\x1b[6~"}}},
        {"Insert", {{0, "\x1b[2~"}}},
        {"F5", {{0, "\x1b[15~"}}},
        {"F6", {{0, "\x1b[17~"}}},
        {"F7", {{0, "\x1b[18~"}}},
        {"F8", {{0, "\x1b[19~"}}},
        {"F9", {{0, "\x1b[20~"}}},
        {"F1 (SS3)", {{0, "\x1bOP"}}},
        {"Up", {{0, "\x1b[A"}}},
        {"Shift-Up", {{0, "\x1b[1;2A"}}},
        {"F1 (console)", {{0, "\x1b[[A"}}},
        {"Alt-2", {{0, "\x1b" "2"}}},
        {"Alt-6", {{0, "\x1b" "6"}}},
        {"Alt-PageDown (ESC ESC)", {{0, "\x1b\x1b[6~"}}},
        {"PageDown (8-bit CSI)", {{0, "\x9b" "6~"}}},
        {"PageDown, its tail late", {{0, "\x1b["}, {400, "6"}, {400, "~"}}},
        {"PageDown, all after the ESC late", {{0, "\x1b"}, {400, "[6~"}}},
    };
    auto s = start({"-c", "-y2024"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ..." + kFirst);
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        for (const auto& [wait, bytes] : k.pieces) {
            std::this_thread::sleep_for(Millis(wait));
            s->write(bytes);
        }
        expectShown(*s, "eh? ");
        s->settle(Millis(k.pieces.size() > 1 ? 1200 : 150));
        EXPECT_EQ(s->outputAfterCursor(), "");
    }
    s->write("\x1b");
    expectShown(*s, "eh? ", Millis(3000));  // after the short wait for the rest of a sequence
    s->write("k");
    expectShown(*s, "... kill ...");
    EXPECT_TRUE(s->wait().exitedWith(0));
    const std::string out = s->output();
    const std::string walk = out.substr(out.find(crlf(kFirst)) + crlf(kFirst).size());
    std::string expected;
    for (std::size_t i = 0; i <= keys.size(); ++i) expected += "eh? ";
    EXPECT_EQ(walk, expected + "... kill ...");
}

// A character of several bytes (UTF-8) typed at the walk's prompt is one unknown key: one "eh? "
// per character, however its bytes arrive. Each malformed piece (a stray continuation byte, a
// byte no character begins with, a first byte without its rest) is one key, and a first byte
// whose rest never comes does not hang the walk.
TEST_F(Edges, ACharacterOfSeveralBytesIsOneUnknownKey) {
    struct Key {
        const char* name;
        std::vector<std::pair<int, std::string>> pieces;  // milliseconds to wait, then the bytes
        int ehs;
    };
    const std::vector<Key> keys = {
        {"e acute (2 bytes)", {{0, "\xc3\xa9"}}, 1},
        {"euro sign (3 bytes)", {{0, "\xe2\x82\xac"}}, 1},
        {"an emoji (4 bytes)", {{0, "\xf0\x9f\x99\x82"}}, 1},
        {"three characters at once", {{0, "\xc3\xa9\xe2\x82\xac\xc3\xbc"}}, 3},
        {"euro sign, its rest late", {{0, "\xe2"}, {400, "\x82\xac"}}, 1},
        {"an overlong form, its rest late", {{0, "\xe0"}, {300, "\x80\x80"}}, 3},
        {"a surrogate, its rest late", {{0, "\xed"}, {300, "\xa0\x80"}}, 3},
        {"Alt with e acute", {{0, "\x1b\xc3\xa9"}}, 1},
        {"a stray continuation byte", {{0, "\x80"}}, 1},
        {"a byte no character begins with", {{0, "\xff"}}, 1},
        {"an overlong form", {{0, "\xc0\xaf"}}, 2},
        {"a surrogate", {{0, "\xed\xa0\x80"}}, 3},
        {"a first byte cut short by a key", {{0, "\xe2\x82z"}}, 2},
        {"a first byte alone", {{0, "\xc3"}}, 1},
    };
    auto s = start({"-c", "-y2024"});
    expectShown(*s, kChoose);
    s->write("\r");
    expectShown(*s, "Starting ..." + kFirst);
    int expected = 0;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        for (const auto& [wait, bytes] : k.pieces) {
            std::this_thread::sleep_for(Millis(wait));
            s->write(bytes);
        }
        for (int i = 0; i < k.ehs; ++i) expectShown(*s, "eh? ", Millis(3000));
        expected += k.ehs;
        // Past the wait for a late rest: nothing more comes of it.
        s->settle(Millis(k.ehs == 1 && k.pieces.back().second.size() == 1 ? 1200 : 150));
        EXPECT_EQ(s->outputAfterCursor(), "");
    }
    s->write("k");
    expectShown(*s, "... kill ...");
    EXPECT_TRUE(s->wait().exitedWith(0));
    const std::string out = s->output();
    const std::string walk = out.substr(out.find(crlf(kFirst)) + crlf(kFirst).size());
    std::string ehs;
    for (int i = 0; i < expected; ++i) ehs += "eh? ";
    EXPECT_EQ(walk, ehs + "... kill ...");
}

// ---- job control -------------------------------------------------------------------------------

bool sameMode(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}
struct termios modeOf(int fd) {
    struct termios t{};
    ::tcgetattr(fd, &t);
    return t;
}

// Where a stop comes: what brings the program there, the screen's line there (shown again after
// the continue), the mode the program is in there, and what shows that it goes on as before.
struct StopCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void(PtySession&)> reach;
    std::string line;
    bool keyMode;
    bool typedCtrlZ;  // CTRL-Z typed at the terminal; else SIGTSTP sent to the job
    std::function<void(PtySession&)> goOn;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class JobControl : public Edges, public ::testing::WithParamInterface<StopCase> {};

// CTRL-Z puts the terminal back as it was found before the program stops; the continue sets the
// mode the program was in again and shows the current line again; the program goes on as before.
TEST_P(JobControl, TheTerminalIsAsFoundWhileStoppedAndTheModeIsBackAfterTheContinue) {
    const StopCase c = GetParam();
    PtySession s(PtySession::AsJob{}, VELTRANE_BINARY, c.args, dir_.string());
    const struct termios found = modeOf(s.masterFd());
    c.reach(s);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForMode(s, c.keyMode ? kKeyMode : kCooked)) << modeText(s.masterFd());
    const pid_t job = s.foregroundGroup();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (c.typedCtrlZ)
            s.write("\x1a");
        else
            s.signalForeground(SIGTSTP);
        ASSERT_TRUE(s.waitStopped(job)) << "not stopped: " << PtySession::processState(job);
        EXPECT_TRUE(sameMode(modeOf(s.masterFd()), found)) << "stopped with the terminal in " << modeText(s.masterFd());
        s.settle(Millis(200));
        EXPECT_EQ(PtySession::processState(job), 'T');
        // Nothing but the terminal's own echo of a CTRL-Z typed in its line mode.
        EXPECT_EQ(s.outputAfterCursor(), c.typedCtrlZ && !c.keyMode ? "^Z" : "");
        s.signalForeground(SIGCONT);
        expectShown(s, "\r" + c.line);
        EXPECT_TRUE(waitForMode(s, c.keyMode ? kKeyMode : kCooked)) << modeText(s.masterFd());
        if (!c.keyMode) {
            EXPECT_TRUE(sameMode(modeOf(s.masterFd()), found));
        }
    }
    c.goOn(s);
    if (HasFatalFailure()) return;
    s.write("k");
    expectShown(s, "... kill ...");
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_TRUE(sameMode(modeOf(s.masterFd()), found));
}

const std::string kSearchQuestion = "... search right (no default set yet) for (newline terminates):";

void toTheWalk(PtySession& s) {
    ASSERT_TRUE(s.waitFor(crlf(kChoose), Millis(20000))) << s.outputAfterCursor();
    s.write("\r");
    ASSERT_TRUE(s.waitFor(crlf("Starting ..." + kFirst), Millis(20000))) << s.outputAfterCursor();
}

INSTANTIATE_TEST_SUITE_P(
    Places, JobControl,
    ::testing::Values(
        StopCase{"AtTheWalksPrompt", {"-c", "-y2024"}, toTheWalk, "Next? ", true, true,
                 [](PtySession& s) {
                     s.write("6");  // acts at once, without Enter
                     ASSERT_TRUE(s.waitFor(crlf("2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120] = #8\n[more "
                                                "below]\n\nNext? ")))
                         << s.outputAfterCursor();
                 }},
        StopCase{"DuringASearch", {"-c", "-y2024", "-d6"},
                 [](PtySession& s) {
                     toTheWalk(s);
                     s.write("/");
                     ASSERT_TRUE(s.waitFor(kSearchQuestion));
                     ASSERT_TRUE(waitForMode(s, kCooked));  // what is typed before is no line yet
                     s.write("PHYQ\r");
                     ASSERT_TRUE(s.waitFor(crlf("PHYQ\nsearching right for PHYQ ... "))) << s.outputAfterCursor();
                 },
                 "searching right for PHYQ ... ", true, false,
                 [](PtySession& s) {
                     s.write("z");
                     s.settle(Millis(300));
                     ASSERT_EQ(s.outputAfterCursor(), "") << "the search ended too soon, or the key was echoed";
                     s.signalForeground(SIGINT);
                     ASSERT_TRUE(s.waitFor(crlf("search for string \"PHYQ\" interrupted ... redisplaying original ..." +
                                                kFirst + "eh? ")))
                         << s.outputAfterCursor();
                 }},
        StopCase{"AtALineQuestionOfTheWalk", {"-c", "-y2024"},
                 [](PtySession& s) {
                     toTheWalk(s);
                     s.write("/");
                     ASSERT_TRUE(s.waitFor(kSearchQuestion));
                 },
                 "Next? " + kSearchQuestion, false, true,
                 [](PtySession& s) {
                     ASSERT_TRUE(waitForMode(s, kCooked));
                     s.write("DSCR1120\r");
                     ASSERT_TRUE(s.waitFor(crlf("DSCR1120\nsearching right for DSCR1120 ... ")));
                     ASSERT_TRUE(s.waitFor("[DSCR1120] = #8"));
                     ASSERT_TRUE(s.waitFor("Next? "));
                 }},
        StopCase{"AtAStartUpQuestion", {"-c", "-y2024"},
                 [](PtySession& s) { ASSERT_TRUE(s.waitFor(crlf(kChoose), Millis(20000))); }, kChoose, false, false,
                 [](PtySession& s) {
                     s.write("\r");
                     ASSERT_TRUE(s.waitFor(crlf("Starting ..." + kFirst))) << s.outputAfterCursor();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same with a shell's own job control, as a user has it: CTRL-Z at the walk's prompt, a
// command at the shell's prompt (echoed: the terminal is as the shell needs it, also under a shell
// that does not set it itself), fg, and the walk goes on with single keys.
TEST_F(Edges, CtrlZAndFgUnderAShell) {
    struct Shell {
        const char* path;
        std::vector<std::string> args;
    };
    for (const Shell& sh : {Shell{"/bin/dash", {"-i"}}, Shell{"/bin/bash", {"--norc", "--noprofile", "--noediting", "-i"}}}) {
        SCOPED_TRACE(sh.path);
        if (::access(sh.path, X_OK) != 0) {
            std::cout << "no " << sh.path << ": not tried under it\n";
            continue;
        }
        PtySession s(sh.path, sh.args, dir_.string(), {"PS1=$ ", "ENV=", "TERM=xterm"});
        ASSERT_TRUE(s.waitFor("$ ")) << s.output();
        s.write(std::string(VELTRANE_BINARY) + " -c -y2024\r");
        toTheWalk(s);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitForMode(s, kKeyMode));
        s.write("\x1a");
        ASSERT_TRUE(s.waitFor("Stopped")) << s.outputAfterCursor();
        ASSERT_TRUE(s.waitFor("$ ")) << s.outputAfterCursor();
        EXPECT_TRUE(waitForMode(s, kCooked)) << modeText(s.masterFd());
        s.write("echo typed\r");
        expectShown(s, "echo typed\ntyped\n$ ");
        s.write("fg\r");
        expectShown(s, "fg\n");
        expectShown(s, "\rNext? ");
        EXPECT_TRUE(waitForMode(s, kKeyMode)) << modeText(s.masterFd());
        s.write("6");
        expectShown(s, "2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120] = #8\n[more below]\n\nNext? ");
        // Sent on in the background it stops again at once for its terminal, and fg brings it back.
        s.write("\x1a");
        ASSERT_TRUE(s.waitFor("Stopped")) << s.outputAfterCursor();
        ASSERT_TRUE(s.waitFor("$ ")) << s.outputAfterCursor();
        s.write("bg\r");
        expectShown(s, "bg\n");
        ASSERT_TRUE(s.waitFor("$ ")) << s.outputAfterCursor();
        s.settle(Millis(300));
        EXPECT_TRUE(waitForMode(s, kCooked)) << modeText(s.masterFd());
        s.write("fg\r");
        expectShown(s, "fg\n");
        expectShown(s, "\rNext? ");
        EXPECT_TRUE(waitForMode(s, kKeyMode)) << modeText(s.masterFd());
        s.write("4");
        expectShown(s, kFirst);
        s.write("k");
        expectShown(s, "... kill ...");
        expectShown(s, "$ ");
        EXPECT_EQ(modeText(s.masterFd()), kCooked);
        s.write("exit\r");
        EXPECT_TRUE(s.wait().exitedWith(0));
    }
}

// CTRL-Z at the stop's question, whose prompt ends with its line end: after the continue the
// prompt is shown again, as at every other question, and the question still takes its newline.
TEST_F(Edges, TheStopsPromptIsShownAgainAfterAStopAndContinue) {
    PtySession s(PtySession::AsJob{}, VELTRANE_BINARY, {"-c", "-y2024"}, dir_.string());
    const struct termios found = modeOf(s.masterFd());
    expectShown(s, kChoose);
    s.sendCtrlC();
    expectShown(s, "\n\nStop: user interrupt\nenter newline to quit\n");
    ASSERT_TRUE(waitForMode(s, kCooked));
    const pid_t job = s.foregroundGroup();
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "CTRL-Z typed" : "SIGTSTP");
        if (typed)
            s.write("\x1a");
        else
            s.signalForeground(SIGTSTP);
        ASSERT_TRUE(s.waitStopped(job));
        EXPECT_TRUE(sameMode(modeOf(s.masterFd()), found));
        s.settle(Millis(200));
        EXPECT_EQ(s.outputAfterCursor(), typed ? "^Z" : "");
        s.signalForeground(SIGCONT);
        expectShown(s, "\renter newline to quit\n");
        s.settle(Millis(200));
        EXPECT_EQ(s.outputAfterCursor(), "") << "shown again once";
    }
    s.write("\r");
    ExitStatus st = s.wait();
    EXPECT_TRUE(st.exitedWith(1)) << st.describe();
    EXPECT_TRUE(sameMode(modeOf(s.masterFd()), found));
}

// Started in the background (`&`) under an interactive shell, then brought to the foreground
// with fg at its first question: the question takes a line typed with the terminal's own echo and
// editing (a Backspace mends it), since the mode the program keeps is the terminal's as it finds
// it in the foreground, not the mode of the shell's line editor that it finds in the background.
// A later CTRL-Z gives the shell its terminal back; fg brings the walk back with its key mode.
TEST_F(Edges, ABackgroundStartBroughtToTheForegroundTakesATypedLine) {
    struct Shell {
        const char* path;
        std::vector<std::string> args;
    };
    // bash with its line editing (which keeps the terminal in a mode of its own while it reads a
    // command), and dash.
    for (const Shell& sh : {Shell{"/bin/bash", {"--norc", "--noprofile", "-i"}}, Shell{"/bin/dash", {"-i"}}}) {
        SCOPED_TRACE(sh.path);
        if (::access(sh.path, X_OK) != 0) {
            std::cout << "no " << sh.path << ": the background start is not tried under it\n";
            continue;
        }
        writeScript("inputrc", "set enable-bracketed-paste off\n");
        PtySession s(sh.path, sh.args, dir_.string(), {"PS1=$ ", "ENV=", "TERM=xterm", "INPUTRC=" + (dir_ / "inputrc").string()});
        ASSERT_TRUE(s.waitFor("$ ")) << s.output();
        s.write(std::string(VELTRANE_BINARY) + " -c -y2024 &\r");
        expectShown(s, kChoose);
        s.settle(Millis(300));  // the shell's prompt comes too, and its line editor takes over
        s.write("fg\r");
        expectShown(s, "fg\n");
        expectShown(s, "\r" + kChoose);
        EXPECT_TRUE(waitForMode(s, kCooked)) << modeText(s.masterFd());
        s.write("mathsBX\x7f\r");
        expectShown(s, "Starting ..." + kFirst);
        EXPECT_TRUE(waitForMode(s, kKeyMode)) << modeText(s.masterFd());
        s.write("\x1a");
        ASSERT_TRUE(s.waitFor("Stopped")) << s.outputAfterCursor();
        ASSERT_TRUE(s.waitFor("$ ")) << s.outputAfterCursor();
        s.write("echo typed\r");
        expectShown(s, "echo typed\ntyped\n$ ");
        s.write("fg\r");
        expectShown(s, "fg\n");
        expectShown(s, "\rNext? ");
        EXPECT_TRUE(waitForMode(s, kKeyMode)) << modeText(s.masterFd());
        s.write("6");
        expectShown(s, "2024/s1: [MAQV1120] [MAQV1130] [CSYV1110] [DSCR1120] = #8\n[more below]\n\nNext? ");
        s.write("k");
        expectShown(s, "... kill ...");
        expectShown(s, "$ ");
        s.write("exit\r");
        EXPECT_TRUE(s.wait().exitedWith(0));
    }
}

// Screen clearing (windows mode) writes escape codes only to a terminal that understands them.
TEST_F(Edges, ATerminalThatCannotClearGetsALineBreakInstead) {
    struct Term {
        const char* name;
        std::optional<std::string> value;  // nullopt: unset
        bool clears;
    };
    for (const Term& t : {Term{"dumb", "dumb", false}, Term{"empty", "", false}, Term{"unset", std::nullopt, false},
                          Term{"xterm", "xterm", true}}) {
        SCOPED_TRACE(t.name);
        const std::string dir = dir_.string();
        const std::optional<std::string> value = t.value;
        PtySession s([dir, value]() -> int {
            if (value)
                ::setenv("TERM", value->c_str(), 1);
            else
                ::unsetenv("TERM");
            if (::chdir(dir.c_str()) != 0) return 126;
            char* argv[] = {const_cast<char*>(VELTRANE_BINARY), const_cast<char*>("-y2024"), nullptr};
            ::execv(argv[0], argv);
            return 127;
        });
        expectShown(s, kChoose);
        s.write("\r");
        expectShown(s, "windows mode - enter newline when ready to proceed");
        s.write("\r");
        expectShown(s, "[more below]\n\nNext? ");
        s.write("5");
        expectShown(s, "[more below]\n\nNext? ");
        s.write("k");
        EXPECT_TRUE(s.wait().exitedWith(0));
        const std::string out = s.output();
        EXPECT_EQ(out.find("\x1b[2J\x1b[H") != std::string::npos, t.clears);
        if (!t.clears) {
            EXPECT_EQ(out.find('\x1b'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vt
