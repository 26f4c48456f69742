#include "platform/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/failure.h"
#include "core/interrupt.h"
#include "platform/files.h"

namespace vt {
namespace {

const char* const kStdinName = "standard input";
const char* const kLineOp = "reading a line";
const char* const kKeyOp = "reading a key";

[[noreturn]] void failIo(const char* op, const std::string& reason) {
    throw IoFailure(std::string(kStdinName) + ": " + op + ": " + reason);
}

// Takes the next line out of buf starting at pos. Without a newline in the buffer the line is
// only taken at the end of input (a last line without newline is still a line).
std::optional<std::string> takeLine(const std::string& buf, std::size_t& pos, bool atEnd) {
    std::size_t nl = buf.find('\n', pos);
    if (nl == std::string::npos) {
        if (!atEnd || pos >= buf.size()) return std::nullopt;
        std::string line = buf.substr(pos);
        pos = buf.size();
        return line;
    }
    std::size_t end = nl;
    if (end > pos && buf[end - 1] == '\r') --end;
    std::string line = buf.substr(pos, end - pos);
    pos = nl + 1;
    return line;
}

// ---- the terminal's saved mode -------------------------------------------------------------
//
// While a key read has the terminal in key mode, the mode it replaced is kept here so that every
// way out of the process (a fatal signal, exit) can put it back. Signal handlers only read these.

struct termios savedMode;
volatile std::sig_atomic_t keyModeActive = 0;

void restoreSavedMode() noexcept {
    if (keyModeActive) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
        keyModeActive = 0;
    }
}

void restoreAtExit() { restoreSavedMode(); }

// Puts the terminal back, then lets the signal do what it would have done without us.
extern "C" void restoreAndRedeliver(int sig) {
    int savedErrno = errno;
    restoreSavedMode();
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered as soon as this handler returns
    errno = savedErrno;
}

// Installed once, before the terminal is first changed. Only signals still at their default
// (terminating) action are taken over: an ignored signal or another handler is left alone.
void guardExitPaths() {
    static bool done = false;
    if (done) return;
    done = true;
    std::atexit(restoreAtExit);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE}) {
        struct sigaction old;
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = restoreAndRedeliver;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

// Key mode for the lifetime of the object: no line editing, no echo, one byte is enough; ISIG
// stays on so CTRL-C still raises SIGINT. The previous mode comes back on every way out.
class KeyMode {
public:
    KeyMode() {
        struct termios cur;
        if (::tcgetattr(STDIN_FILENO, &cur) != 0) return;  // not a terminal after all
        guardExitPaths();
        struct termios raw = cur;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_lflag |= ISIG;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        savedMode = cur;
        keyModeActive = 1;
        if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) keyModeActive = 0;
    }
    ~KeyMode() { restoreSavedMode(); }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;
};

// Standard input through read(2) into a buffer of its own, shared by key and line reads.
class StdInput final : public Input {
public:
    std::optional<std::string> readLine() override {
        for (;;) {
            if (auto line = takeLine(buf_, pos_, atEnd_)) {
                compact();
                return line;
            }
            if (atEnd_) return std::nullopt;
            fill(kLineOp);
        }
    }

    std::optional<int> readKey() override {
        if (pos_ >= buf_.size() && !atEnd_) {
            KeyMode mode;  // changes nothing when standard input is no terminal
            fill(kKeyOp);
        }
        if (pos_ >= buf_.size()) return std::nullopt;
        int key = static_cast<unsigned char>(buf_[pos_++]);
        compact();
        return key;
    }

private:
    // One read(2) into the buffer: at least one byte, or the end of input. An interrupted wait
    // polls for the user interrupt and otherwise waits again.
    void fill(const char* op) {
        char chunk[4096];
        const ssize_t n = waitAndRead(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) failIo(op, std::strerror(errno));
        if (n == 0)
            atEnd_ = true;
        else
            buf_.append(chunk, static_cast<std::size_t>(n));
    }

    void compact() {
        if (pos_ == buf_.size()) {
            buf_.clear();
            pos_ = 0;
        } else if (pos_ > 4096 && pos_ * 2 > buf_.size()) {
            buf_.erase(0, pos_);
            pos_ = 0;
        }
    }

    std::string buf_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;  // once reached, the end of input stays reached
};

extern "C" void onInterrupt(int) { raiseInterrupt(); }

}  // namespace

Input& stdInput() {
    static StdInput in;
    return in;
}

ScriptedInput::ScriptedInput(std::string bytes) : bytes_(std::move(bytes)) {}

std::optional<std::string> ScriptedInput::readLine() { return takeLine(bytes_, pos_, true); }

std::optional<int> ScriptedInput::readKey() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    return static_cast<unsigned char>(bytes_[pos_++]);
}

std::string getLine(Input& in) {
    auto line = in.readLine();
    if (!line) failIo(kLineOp, "end of input");
    return std::move(*line);
}

int c_getch(Input& in) {
    auto key = in.readKey();
    if (!key) failIo(kKeyOp, "end of input");
    return *key;
}

char getHiddenChar(Input& in) { return static_cast<char>(c_getch(in)); }

int c_getch() { return c_getch(stdInput()); }

char getHiddenChar() { return getHiddenChar(stdInput()); }

void clearScreen(std::ostream& out) {
    if (!::isatty(STDOUT_FILENO)) return;
    out << "\x1b[2J\x1b[H" << std::flush;
}

void installInterruptHandler() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read must come back with EINTR
    ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace vt
