// A seeded random walk through the whole program on a terminal, as a hostile or clumsy user would
// drive it: command keys and stray bytes (UTF-8, escape sequences, NUL, CTRL-C typed), odd answers
// at the questions, SIGINT at random moments, CTRL-Z and a continue at random moments, ending with
// k or the end of input. Whatever happens, the program must not crash or trip a sanitizer, must
// not hang, must end with status 0 or 1, must leave the terminal as it found it (also while it is
// stopped), must be back in its key mode with its prompt shown again when continued at the walk's
// prompt, and must leave every file that existed before as it was. The program runs as a job of
// its own (as under a shell), so that CTRL-Z stops it for real.
//
// The suite runs a short walk with a fixed seed. Longer walks are set through the environment:
//   VELTRANE_SOAK_SEED       the seed (default 20240611); every failure names it with the sequence
//   VELTRANE_SOAK_SEQUENCES  how many sequences (default 8)
//   VELTRANE_SOAK_SECONDS    run sequences until this much time has passed instead
//   VELTRANE_SOAK_ONLY       runs only the sequence of this number (its index + 1) of the seed
//   VELTRANE_SOAK_DEBUG      1: logs every sequence with times; 2: with its whole output too
//   VELTRANE_SOAK_PATIENCE   seconds a single step may compute before the user gives up with
//                            CTRL-C (default 2; a sanitizer build wants more)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "blackbox/full_folder.h"
#include "blackbox/pty_session.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::PtySession;
using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return std::strtoull(v, nullptr, 10);
}

// Bytes as a C string literal would show them, for the log of a failing sequence.
std::string escaped(const std::string& bytes) {
    std::string r;
    for (unsigned char c : bytes) {
        if (c == '\\') {
            r += "\\\\";
        } else if (c == '"') {
            r += "\\\"";
        } else if (c >= 0x20 && c < 0x7f) {
            r += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            r += hex;
        }
    }
    return r;
}

bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct termios modeOf(int fd) {
    struct termios t{};
    ::tcgetattr(fd, &t);
    return t;
}
bool sameMode(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}
bool keyMode(const struct termios& t) { return !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO); }

// True when the output shows a stop without its reason: "Stop: " followed by the line's end, or
// by nothing at all.
bool stopWithoutReason(const std::string& out) {
    for (std::size_t at = out.find("Stop: "); at != std::string::npos; at = out.find("Stop: ", at + 1)) {
        const std::size_t reason = at + 6;
        if (reason == out.size() || out[reason] == '\r' || out[reason] == '\n') return true;
    }
    return false;
}

// ---- the scratch folder and what must survive in it -------------------------------------------

const std::string kScript =
    "#newschema done #priors MathsB MAQV1120 MAQV1130 CSYV1110 DSCR1110 MAQV1170 CALV2110 SFTQ2120 CSYV2110 "
    "CSYV2120 CGRF2110 CALV3110 CALV3120 LOGQ1110 CSYV2130 DSCR3130 CGRF3110 CALV3140 CALV3130 CALV3150 CSYV3110 "
    "CALV4120 CGRF3120 DSCR2110 LOGQ2110\n"
    "#newschema short #priors MathsB\n";

// Files and folders a user may well have where the program runs: the default report names, a
// script, names the answers below aim at, a read-only file and a link.
void populate(const fs::path& d) {
    auto put = [&](const std::string& name, const std::string& text) { std::ofstream(d / name) << text; };
    put("veltrane.dds", kScript);
    put("veltrane.txt", "an earlier report\n");
    put("veltrane(1).txt", "another earlier report\n");
    put("notes", "my notes\n");
    put("a.b.txt", "a b\n");
    put("sub", "not a folder\n");
    fs::create_directory(d / "dir");
    put("dir/inner.txt", "inside\n");
    fs::create_directory(d / "plans.txt");  // a folder named like a report
    put("ro.txt", "read only\n");
    fs::permissions(d / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("notes", d / "link");
}

// Every entry under the folder: its kind and, for a file, its bytes; for a link, its target.
std::map<std::string, std::string> snapshot(const fs::path& d) {
    std::map<std::string, std::string> m;
    for (auto it = fs::recursive_directory_iterator(d); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), d).string();
        if (it->is_symlink()) {
            m[rel] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            m[rel] = "folder";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            m[rel] = "file " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return m;
}

// ---- what a user types ------------------------------------------------------------------------

const std::vector<std::vector<std::string>> kCommandLines = {
    {},                        // the start-up dialogs first
    {"-c", "-y2024"},          // straight to the configuration question, console mode
    {"-y2024"},                // windows mode: cleared screens and "enter newline" pauses
    {"-c", "-y2024", "-d6"},   // few terms: long searches
    {"-c", "-g", "-y112"},     // debug mode over the unvalidated forest
    {"-c", "-g", "-y12"},      // debug browse mode
    {"-c", "-g", "-y112", "-d0"},
    {"-i"},                    // the information-only run
    {"-i", "-p"},
    {"-c", "-p", "-y2024"},    // power-user mode
    {"-h", "-c", "-y2024"},
};

const std::string kCommandKeys = "2456789cfhkqprsxy/\\";

const std::vector<std::string> kStrayBytes = {
    std::string("\0", 1),
    "\xc3\xa9",          // é
    "\xe2\x82\xac",      // €
    "\xf0\x9f\x99\x82",  // an emoji
    "\xff",
    "\x80",
    "\x1b[6~",  // PageDown
    "\x1b[2~",  // Insert
    "\x1b[15~",  // F5
    "\x1b[20~",  // F9
    "\x1bOP",    // F1
    "\x1b[A",    // cursor up
    "\x1b" "2",  // Alt-2
    "\x9b" "6~",  // PageDown with the 8-bit CSI
    "\x1b",
    "\x03",  // CTRL-C typed: the terminal sends SIGINT
    "\x04",  // CTRL-D
    "\x7f",  // erase
    "\x15",  // kill line
    "\t",
    "\r",
    " ",
    "Z",
};

const std::vector<std::string> kAnswers = {
    "",
    "",
    "",
    " ",
    "plan.txt",
    "notes",
    "a.b.txt",
    "veltrane.txt",
    "ro.txt",
    "link",
    "sub",
    "dir",
    "dir/",
    ".",
    "dir/..",
    "dir/new.txt",
    "missing/x.txt",
    "sub/x",
    "plans.txt",
    std::string("sub\0.txt", 8),
    std::string("\0", 1),
    std::string(300, 'n'),
    std::string(253, 'b'),
    "pl\xc3\xa4n\xe2\x82\xac.txt",
    "x\x1b[6~y",
    "2024",
    "s2",
    "s3",
    "-5",
    "99999999999999999999",
    "0",
    "7",
    "mathsB",
    "mathsBonly",
    "CS",
    "done",
    "short",
    "nosuch",
    "BIOQ",
    "PHYQ",
    "MAQV",
    "y",
    "n",
    "full/plans.txt",  // a small file system, full in some sequences
};

// ---- how the program is started ----------------------------------------------------------------
//
// Most sequences start the program as a user does. Some start it with standard error closed, with
// an endless line without a newline as standard input (/dev/zero), with the folder "full" on a
// small file system that is full (or has one page left), where the answer "full/plans.txt" aims,
// or in the background (`&`) while a shell's line editor has the terminal in a mode of its own,
// then brought to the foreground (fg) with the terminal in its line mode again.

enum class Setting { Plain, StderrClosed, EndlessInput, FullFolder, FullFolderOnePageLeft, Background };

const char* settingName(Setting s) {
    switch (s) {
        case Setting::Plain: return "plain";
        case Setting::StderrClosed: return "standard error closed";
        case Setting::EndlessInput: return "input from /dev/zero";
        case Setting::FullFolder: return "full folder";
        case Setting::FullFolderOnePageLeft: return "full folder, one page left";
        case Setting::Background: return "started in the background, then fg";
    }
    return "?";
}

Setting pickSetting(std::uint64_t sequenceSeed) {
    switch (std::mt19937_64(sequenceSeed ^ 0x5e771e)() % 10) {
        case 0: return Setting::StderrClosed;
        case 1: return Setting::EndlessInput;
        case 2: return Setting::FullFolder;
        case 3: return Setting::FullFolderOnePageLeft;
        case 4: return Setting::Background;
        default: return Setting::Plain;
    }
}

std::unique_ptr<PtySession> startProgram(Setting setting, const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> store{VELTRANE_BINARY};
    store.insert(store.end(), args.begin(), args.end());
    const std::string d = dir.string();
    // As a job, so that CTRL-Z and SIGTSTP stop it for real.
    auto body = [store, d, setting]() mutable -> int {
        // A sanitizer's own exit code must not pass for the program's 1.
        ::setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1", 1);
        ::setenv("UBSAN_OPTIONS", "exitcode=87:print_stacktrace=1", 1);
        ::setenv("TERM", "xterm", 1);
        if (setting == Setting::StderrClosed) ::close(STDERR_FILENO);
        if (setting == Setting::EndlessInput) {
            const int zero = ::open("/dev/zero", O_RDONLY);
            ::dup2(zero, STDIN_FILENO);
            ::close(zero);
        }
        if (setting == Setting::Background) {
            // Not before the line editor's mode is in force (see Walk::startInTheBackground).
            for (int i = 0; i < 2000; ++i) {
                struct termios t;
                if (::tcgetattr(STDIN_FILENO, &t) == 0 && !(t.c_lflag & ICANON)) break;
                ::usleep(1000);
            }
        }
        if (::chdir(d.c_str()) != 0) return 126;
        std::vector<char*> argv;
        for (std::string& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 127;
    };
    if (setting == Setting::Background) return std::make_unique<PtySession>(PtySession::AsBackgroundJob{}, body);
    return std::make_unique<PtySession>(PtySession::AsJob{}, body);
}

// ---- one sequence -----------------------------------------------------------------------------

struct Figures {
    std::uint64_t sequences = 0, actions = 0, bytes = 0, sigints = 0, stops = 0, promptStops = 0, backgroundStarts = 0;
    std::map<std::string, int> endings;
};

class Walk {
public:
    Walk(std::uint64_t seed, Millis patience) : rng_(seed), patience_(patience) {}

    Setting setting = Setting::Plain;

    // Runs one sequence in `dir`; returns "" or what went wrong (with the log of the sequence).
    std::string run(const fs::path& dir, Figures& fig) {
        const auto& args = kCommandLines[pick(kCommandLines.size())];
        std::string argText;
        for (const auto& a : args) argText += " " + a;
        log_ = "veltrane" + argText + " (" + settingName(setting) + ")\n";
        const auto started = startProgram(setting, args, dir);
        PtySession& s = *started;
        s_ = &s;
        found_ = modeOf(s.masterFd());
        problems_.clear();
        if (setting == Setting::Background) startInTheBackground();
        // A user sees the program start before typing: a CTRL-C before it could take one (a slow
        // start of a sanitizer build on a busy machine) would end it as it ends any program.
        s.waitFor("Student Veltrane", Millis(30000));
        quiet();
        if (setting == Setting::Background) bringToTheForeground(fig);
        const int steps = 4 + static_cast<int>(pick(36));
        for (int i = 0; i < steps && s.running(); ++i) {
            step(fig);
            // Often the next thing is typed at once, while the program is still busy.
            if (chance(0.8)) quiet();
        }
        const bool ended = end(fig);
        auto st = s.wait(ended ? Millis(2000) : Millis(100));
        ++fig.sequences;
        std::string problem = problems_;
        const std::string& out = s.output();
        for (const char* word : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
            if (out.find(word) != std::string::npos) problem += std::string("sanitizer report (") + word + ")\n";
        const bool stopShown = out.find("enter newline to quit") != std::string::npos;
        if (stopWithoutReason(out)) problem += "a stop without a reason\n";
        if (st.timedOut) {
            problem += "hang: still running after the user's k, end of input, newline and CTRL-C\n";
        } else if (!(st.exitedWith(0) || st.exitedWith(1) || (stopShown && st.exitedWith(252)))) {
            problem += "ended with " + st.describe() + "\n";
        } else if (!sameMode(modeOf(s.masterFd()), found_)) {
            problem += "the terminal was left in another mode than it was found\n";
        }
        fig.endings[st.describe()]++;
        if (std::getenv("VELTRANE_SOAK_DEBUG")) {
            std::cout << log_ << stamp() << " => " << st.describe() << "\n";
            if (std::string(std::getenv("VELTRANE_SOAK_DEBUG")) == "2") std::cout << escaped(out) << "\n";
        }
        if (!problem.empty()) {
            const std::size_t tail = out.size() > 3000 ? out.size() - 3000 : 0;
            problem += "typed:\n" + log_ + "last output:\n" + out.substr(tail) + "\n";
        }
        s_ = nullptr;
        return problem;
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    std::string stamp() {
        if (!std::getenv("VELTRANE_SOAK_DEBUG")) return "";
        const std::string& out = s_->output();
        return std::to_string(std::chrono::duration_cast<Millis>(Clock::now() - born_).count()) + " [" +
               escaped(out.substr(out.size() > 12 ? out.size() - 12 : 0)) + "]";
    }
    Clock::time_point born_ = Clock::now();
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    void type(const std::string& bytes, Figures& fig) {
        log_ += stamp() + "  \"" + escaped(bytes) + "\"\n";
        fig.bytes += bytes.size();
        // A program asleep has read what the terminal held for it.
        if (PtySession::processState(s_->foregroundGroup()) == 'S') typedAhead_ = 0;
        typedAhead_ += bytes.size();
        try {
            s_->write(bytes, Millis(3000));
        } catch (const std::exception& e) {
            log_ += std::string("  (the terminal took no more input: ") + e.what() + ")\n";
        }
    }
    void sigint(Figures& fig) {
        log_ += stamp() + "  SIGINT\n";
        ++fig.sigints;
        s_->signalForeground(SIGINT);
    }

    // CTRL-Z (typed, or SIGTSTP to the job), a pause, and the continue. While stopped the terminal
    // must be as found; continued at the walk's prompt (when the user waited for it first), the
    // key mode must be back, the prompt's line shown again, and a key must act without Enter.
    void ctrlZ(Figures& fig) {
        ++fig.stops;
        bool rested = false;
        if (chance(atKeyQuestion() ? 0.8 : 0.3)) {  // the user waits for the program first
            quiet();
            rested = !busy_;
        }
        bool atPrompt = rested && atKeyQuestion();
        const std::string line = currentLine();
        if (line.size() > 1000) atPrompt = false;  // a line that long is shown again only in part
        const pid_t job = s_->foregroundGroup();
        // Keys typed ahead of a computation wait in the terminal's input queue; once it holds
        // about 4 KiB, the terminal takes no more bytes, a typed CTRL-Z among them, until the
        // program reads (the system's line discipline, not the program). The user's CTRL-Z then
        // reaches the program only later, so it is sent as the signal.
        const bool queueFull = typedAhead_ > 2048 && PtySession::processState(job) != 'S';
        if (chance(0.5) && !queueFull) {
            log_ += stamp() + "  CTRL-Z\n";
            try {
                s_->write("\x1a", Millis(3000));
            } catch (const std::exception&) {
            }
        } else {
            log_ += stamp() + "  SIGTSTP\n";
            s_->signalForeground(SIGTSTP);
        }
        const bool stopped = s_->waitStopped(job, patience_ + Millis(3000));
        if (stopped && !sameMode(modeOf(s_->masterFd()), found_))
            problems_ += "stopped with the terminal not as it was found\n";
        const char state = PtySession::processState(job);
        if (!stopped && s_->running() && state != 0 && state != 'Z')
            problems_ += "CTRL-Z did not stop the program\n";
        s_->settle(Millis(pick(200)));
        log_ += stamp() + "  SIGCONT\n";
        const std::size_t shown = s_->output().size();
        s_->signalForeground(SIGCONT);
        if (!stopped || !atPrompt) return;
        ++fig.promptStops;
        const std::string again = "\r" + line;
        bool back = false;
        for (auto deadline = Clock::now() + patience_; !back && Clock::now() < deadline && s_->running();) {
            s_->settle(Millis(10));
            // Shown again; the answer to a key taken meanwhile (an ESC waiting for its tail) may follow.
            back = keyMode(modeOf(s_->masterFd())) && s_->output().find(again, shown) != std::string::npos;
        }
        if (!back) {
            problems_ += "continued at the walk's prompt without its key mode or its prompt shown again\n";
            return;
        }
        const std::size_t before = s_->output().size();
        type("5", fig);
        for (auto deadline = Clock::now() + patience_; Clock::now() < deadline && s_->output().size() == before;)
            s_->settle(Millis(10));
        if (s_->output().size() == before) problems_ += "a key did not act after the continue\n";
    }

    // The line as it stands: after the last newline, the carriage return of an earlier showing
    // again (which wrote the whole line anew) and the last clearing of the screen.
    std::string currentLine() {
        const std::string out = s_->output();
        std::size_t from = out.find_last_of("\r\n");
        from = from == std::string::npos ? 0 : from + 1;
        if (const std::size_t home = out.rfind("\x1b[H"); home != std::string::npos && home + 3 > from) from = home + 3;
        return out.substr(from);
    }

    // `veltrane &` under a shell with line editing: while the program starts in the background, the
    // terminal is in the line editor's mode (no echo, no line editing, CR for Enter).
    void startInTheBackground() {
        struct termios editor = found_;
        editor.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        editor.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        editor.c_cc[VMIN] = 1;
        editor.c_cc[VTIME] = 0;
        ::tcsetattr(s_->masterFd(), TCSANOW, &editor);
        log_ += stamp() + "  (started in the background)\n";
    }

    // fg, after the program has come to rest (stopped at its first question, which wants the
    // terminal): the shell's line mode is back, the terminal is the program's and it is continued.
    // It must show its question again and read it in the terminal's line mode.
    void bringToTheForeground(Figures& fig) {
        ++fig.backgroundStarts;
        const std::string line = currentLine();
        ::tcsetattr(s_->masterFd(), TCSANOW, &found_);
        log_ += stamp() + "  fg\n";
        const std::size_t shown = s_->output().size();
        if (!s_->foreground()) {
            problems_ += "fg: the terminal never became the program's\n";
            return;
        }
        if (!s_->running() || line.empty() || line.size() > 1000) return;
        bool back = false;
        for (auto deadline = Clock::now() + patience_; !back && Clock::now() < deadline && s_->running();) {
            s_->settle(Millis(10));
            back = sameMode(modeOf(s_->masterFd()), found_) &&
                   s_->output().find("\r" + line, shown) != std::string::npos;
        }
        if (!back && s_->running())
            problems_ += "brought to the foreground without its question shown again in the terminal's line mode\n";
    }

    // Where the program stands, as far as its last output shows: at the walk's key question, or
    // elsewhere (a line question, a pause, or still computing).
    bool atKeyQuestion() {
        const std::string& out = s_->output();
        return endsWith(out, "Next? ") || endsWith(out, "eh? ");
    }
    static bool looksLikeAQuestion(const std::string& out) {
        if (out.empty()) return false;
        if (endsWith(out, "CTRL-C") || endsWith(out, "proceed")) return true;
        const char last = out.back();
        return last == ' ' || last == ':' || last == '\n' || last == '?';
    }

    // Waits for the program to come to rest: no new output for a moment (a short one when the
    // output ends like a question). Gives up after the patience; the caller then acts anyway.
    void quiet() {
        const auto deadline = Clock::now() + patience_;
        auto lastGrowth = Clock::now();
        std::size_t seen = s_->output().size();
        while (Clock::now() < deadline && s_->running()) {
            s_->settle(Millis(10));
            const std::string& out = s_->output();
            if (out.size() != seen) {
                seen = out.size();
                lastGrowth = Clock::now();
                continue;
            }
            const auto still = Clock::now() - lastGrowth;
            if (still >= Millis(looksLikeAQuestion(out) ? 30 : 300)) return;
        }
        busy_ = Clock::now() >= deadline;
    }

    void step(Figures& fig) {
        ++fig.actions;
        if (busy_) {  // computing past the user's patience: mostly CTRL-C, sometimes a key typed ahead
            busy_ = false;
            if (chance(0.8)) return sigint(fig);
        }
        if (chance(0.06)) return sigint(fig);
        if (chance(atKeyQuestion() ? 0.1 : 0.04)) return ctrlZ(fig);  // mostly where the walk waits
        if (atKeyQuestion()) {
            const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
            if (r < 0.8) {
                char k = kCommandKeys[pick(kCommandKeys.size())];
                if (k == 'k' && chance(0.7)) k = '6';  // the walk should last a while
                return type(std::string(1, k), fig);
            }
            if (r < 0.95) return type(kStrayBytes[pick(kStrayBytes.size())], fig);
            return type(kAnswers[pick(kAnswers.size())] + "\r", fig);
        }
        // A line question or a pause: an answer, now and then with stray bytes in it or a key, or
        // a long stretch without a newline (more than the terminal's own line editing holds).
        if (chance(0.04)) return type(std::string(100 + pick(6000), 'w'), fig);
        std::string answer = kAnswers[pick(kAnswers.size())];
        if ((setting == Setting::FullFolder || setting == Setting::FullFolderOnePageLeft) && chance(0.4))
            answer = "full/plans.txt";
        if (chance(0.1)) answer.insert(pick(answer.size() + 1), kStrayBytes[pick(kStrayBytes.size())]);
        if (chance(0.1)) return type(std::string(1, kCommandKeys[pick(kCommandKeys.size())]), fig);
        type(answer + "\r", fig);
    }

    // The user wants out: k at the key question, the end of input or a newline at a line question
    // or a pause, CTRL-C against a computation (never once the stop is shown: CTRL-C there ends
    // the program with its own status). Each try is given time to take effect; the program must
    // be gone within a bounded time.
    bool end(Figures& fig) {
        const bool byEof = chance(0.5);
        // Keys typed ahead may queue several long computations (each p of debug mode dumps the
        // whole tree), each needing its own CTRL-C.
        const auto deadline = Clock::now() + 8 * patience_ + Millis(10000);
        for (int round = 0; Clock::now() < deadline; ++round) {
            if (!s_->running()) return true;
            quiet();
            const bool busy = busy_;
            busy_ = false;
            if (!s_->running()) return true;
            const bool stopShown = s_->output().find("enter newline to quit") != std::string::npos;
            const std::string& out = s_->output();
            if (endsWith(out, "kill ...")) {
                // k was taken: the program is on its way out; a user waits.
                for (auto until = Clock::now() + patience_; Clock::now() < until && s_->running();)
                    s_->settle(Millis(20));
            } else if (busy && !stopShown) {
                sigint(fig);
            } else if (atKeyQuestion()) {
                type(byEof && round == 0 ? std::string("\x04") : std::string("k"), fig);
            } else if (stopShown) {
                type(round % 2 ? "\r" : "\x04\x04", fig);
            } else if (round % 3 == 0) {
                type("\x04\x04", fig);  // the first ends a half-typed line, the second the input
            } else if (round % 3 == 1) {
                type("\r", fig);
            } else {
                sigint(fig);
            }
            s_->settle(Millis(50));
        }
        return !s_->running();
    }

    std::mt19937_64 rng_;
    Millis patience_;
    PtySession* s_ = nullptr;
    std::string log_;
    bool busy_ = false;
    std::size_t typedAhead_ = 0;  // bytes typed since the program was last seen waiting
    struct termios found_{};  // the terminal's mode before the program started
    std::string problems_;    // found during the sequence
};

TEST(Soak, RandomWalksNeverCrashHangOrHarmAFile) {
    const std::uint64_t seed = envNumber("VELTRANE_SOAK_SEED", 20240611);
    const std::uint64_t seconds = envNumber("VELTRANE_SOAK_SECONDS", 0);
    const std::uint64_t sequences = envNumber("VELTRANE_SOAK_SEQUENCES", seconds ? UINT64_MAX : 8);
    const Millis patience(1000 * envNumber("VELTRANE_SOAK_PATIENCE", 2));
    const std::uint64_t only = envNumber("VELTRANE_SOAK_ONLY", 0);  // 1 + the index of one sequence to replay
    std::cout << "soak seed " << seed << "\n" << std::flush;

    const auto start = Clock::now();
    std::mt19937_64 seeds(seed);
    Figures fig;
    std::map<std::string, int> settingsRun;
    int failures = 0;
    for (std::uint64_t i = 0; i < sequences; ++i) {
        if (seconds && Clock::now() - start >= std::chrono::seconds(seconds)) break;
        const std::uint64_t sequenceSeed = seeds();
        if (only && i + 1 != only) continue;
        std::string tmpl = (fs::temp_directory_path() / "vt-soak-XXXXXX").string();
        const fs::path dir = ::mkdtemp(tmpl.data());
        populate(dir);
        const Setting setting = pickSetting(sequenceSeed);
        const bool toFill = setting == Setting::FullFolder || setting == Setting::FullFolderOnePageLeft;
        std::optional<test::FullFolder> full;
        if (toFill) {
            full.emplace(dir / "full", setting == Setting::FullFolder ? 0 : 4096);
            static bool told = false;
            if (!full->mounted() && !told) {
                told = true;
                std::cout << "soak: no small file system to fill (" << full->why() << "); \"full\" is a plain folder\n";
            }
        }
        fs::create_directories(dir / "full");
        settingsRun[settingName(setting)]++;
        const auto before = snapshot(dir);

        Walk walk(sequenceSeed, patience);
        walk.setting = setting;
        std::string problem = walk.run(dir, fig);
        const auto after = snapshot(dir);
        for (const auto& [name, what] : before) {
            auto it = after.find(name);
            if (it == after.end())
                problem += "removed: " + name + "\n";
            else if (it->second != what)
                problem += "changed: " + name + "\n";
        }
        // Nothing meant for the screen or standard error lands in a file; a report file holds at
        // least its header (one that could not take even that is removed).
        for (const auto& [name, what] : after) {
            if (before.count(name)) continue;
            if (what.find("initial search for valid study plan aborted") != std::string::npos)
                problem += "standard error's text in a file: " + name + "\n";
            if (what == "file ") problem += "an empty report file: " + name + "\n";
        }
        full.reset();
        if (!problem.empty()) {
            ADD_FAILURE() << "soak seed " << seed << ", sequence " << i << " (its own seed " << sequenceSeed
                          << "):\n"
                          << problem;
            if (++failures >= 3) break;
        }
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    const auto took = std::chrono::duration_cast<Millis>(Clock::now() - start);
    std::cout << "soak seed " << seed << ": " << fig.sequences << " sequences, " << fig.actions << " actions, "
              << fig.bytes << " bytes typed, " << fig.sigints << " SIGINTs, " << fig.stops << " stops (" << fig.promptStops
              << " at the walk's prompt), " << fig.backgroundStarts << " background starts, " << took.count()
              << " ms; endings:";
    for (const auto& [how, n] : fig.endings) std::cout << " " << how << " x" << n;
    std::cout << "\nsoak settings:";
    for (const auto& [how, n] : settingsRun) std::cout << " " << how << " x" << n;
    std::cout << "\n" << std::flush;
}

}  // namespace
}  // namespace vt
