#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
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

// ---- descriptors 0, 1 and 2 ------------------------------------------------------------------

// Which of the standard descriptors were closed when the program started (bit 0: standard input,
// bit 1: standard output, bit 2: standard error). Found out once, by holdStandardDescriptors.
int closedAtStart() {
    static const int closed = [] {
        int bits = 0;
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
            bits |= 1 << fd;
            // The lowest free descriptor is this one, the lower ones being open by now.
            const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
        return bits;
    }();
    return closed;
}

bool standardInputClosedAtStart() { return (closedAtStart() & (1 << STDIN_FILENO)) != 0; }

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

// Key mode: no line editing, no echo, one byte is enough; ISIG stays on so CTRL-C still raises
// SIGINT. The mode it replaces is saved for restoreSavedMode. False when standard input is no
// terminal. Entering it while it is in force changes nothing.
bool enterKeyMode() {
    if (keyModeActive) return true;
    struct termios cur;
    if (::tcgetattr(STDIN_FILENO, &cur) != 0) return false;  // not a terminal after all
    guardExitPaths();
    struct termios raw = cur;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    savedMode = cur;
    keyModeActive = 1;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) keyModeActive = 0;
    return keyModeActive != 0;
}

// Key mode for the lifetime of the object, unless it was in force already (then it stays).
class KeyMode {
public:
    KeyMode() : entered_(!keyModeActive && enterKeyMode()) {}
    ~KeyMode() {
        if (entered_) restoreSavedMode();
    }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;

private:
    bool entered_;
};

// The terminal's own line mode (echo, editing) for the lifetime of the object while a held key
// mode is in force, and the key mode again afterwards, also when the read is interrupted.
class LineModeInsideKeyMode {
public:
    explicit LineModeInsideKeyMode(bool held) : left_(held && keyModeActive) {
        if (left_) restoreSavedMode();
    }
    ~LineModeInsideKeyMode() {
        if (left_) enterKeyMode();
    }
    LineModeInsideKeyMode(const LineModeInsideKeyMode&) = delete;
    LineModeInsideKeyMode& operator=(const LineModeInsideKeyMode&) = delete;

private:
    bool left_;
};

// How long the rest of an escape sequence may take after its ESC: the bytes of one key arrive
// together, a lone ESC is not waited on beyond this.
constexpr int kEscapeTailMillis = 100;

// Standard input through read(2) into a buffer of its own, shared by key and line reads.
class StdInput final : public Input {
public:
    std::optional<std::string> readLine() override {
        LineModeInsideKeyMode lineMode(held_ > 0);
        skipRefusedRest(kLineOp);
        for (;;) {
            // Only the bytes not yet looked at are searched for the newline: each byte once.
            const char* from = buf_.data() + pos_ + scanned_;
            const std::size_t left = buf_.size() - pos_ - scanned_;
            if (const void* nl = std::memchr(from, '\n', left)) {
                std::size_t end = static_cast<const char*>(nl) - buf_.data();
                const std::size_t next = end + 1;
                if (end > pos_ && buf_[end - 1] == '\r') --end;
                std::string line = buf_.substr(pos_, end - pos_);
                pos_ = next;
                scanned_ = 0;
                compact();
                return line;
            }
            scanned_ += left;
            if (scanned_ > kMaxLineBytes) {
                // Refused as a whole; its rest is skipped by the next read, without being kept.
                refusing_ = true;
                pos_ = buf_.size();
                scanned_ = 0;
                compact();
                throw OverlongLine();
            }
            if (atEnd_) {
                if (pos_ >= buf_.size()) return std::nullopt;
                std::string line = buf_.substr(pos_);  // a last line without newline
                pos_ = buf_.size();
                scanned_ = 0;
                compact();
                return line;
            }
            fill(kLineOp);
        }
    }

    std::optional<int> readKey() override {
        std::optional<KeyMode> mode;  // changes nothing when standard input is no terminal
        skipRefusedRest(kKeyOp);
        if (pos_ >= buf_.size() && !atEnd_) {
            mode.emplace();
            fill(kKeyOp);
        }
        if (pos_ >= buf_.size()) return std::nullopt;
        int key = static_cast<unsigned char>(buf_[pos_++]);
        scanned_ = 0;  // the next line starts after the key
        if (key == kEscapeKey && onTerminal()) {
            if (!mode) mode.emplace();
            skipEscapeTail();
        }
        compact();
        return key;
    }

    void holdKeyMode() override {
        if (held_++ == 0) enterKeyMode();
    }
    void releaseKeyMode() override {
        if (held_ > 0 && --held_ == 0) restoreSavedMode();
    }

private:
    bool onTerminal() {
        if (terminal_ < 0) terminal_ = ::isatty(STDIN_FILENO) ? 1 : 0;
        return terminal_ == 1;
    }

    // The next byte when it is there or comes within the escape tail's time; it stays unread.
    std::optional<unsigned char> peekSoon() {
        if (pos_ < buf_.size()) return static_cast<unsigned char>(buf_[pos_]);
        if (atEnd_) return std::nullopt;
        struct pollfd p{STDIN_FILENO, POLLIN, 0};
        // An interrupted wait ends the sequence; the interrupt is taken at the next poll.
        if (::poll(&p, 1, kEscapeTailMillis) <= 0) return std::nullopt;
        fill(kKeyOp);
        if (pos_ < buf_.size()) return static_cast<unsigned char>(buf_[pos_]);
        return std::nullopt;
    }

    // After an ESC: the rest of a control sequence (ESC [ parameters intermediates final, and the
    // Linux console's ESC [ [ x) or of a single-shift one (ESC O x). Anything else stays a key.
    void skipEscapeTail() {
        const auto first = peekSoon();
        if (first == '[') {
            ++pos_;
            if (peekSoon() == '[') {
                ++pos_;
                if (peekSoon()) ++pos_;
                return;
            }
            while (const auto c = peekSoon()) {
                if (*c >= 0x20 && *c <= 0x3f) {
                    ++pos_;  // a parameter or intermediate byte
                    continue;
                }
                if (*c >= 0x40 && *c <= 0x7e) ++pos_;  // the final byte
                return;
            }
        } else if (first == 'O') {
            ++pos_;
            if (const auto c = peekSoon(); c && *c >= 0x40 && *c <= 0x7e) ++pos_;
        }
    }

    // One read(2) into the buffer: at least one byte, or the end of input. An interrupted wait
    // polls for the user interrupt and otherwise waits again. Standard input closed when the
    // program started fails as closed, although a placeholder holds its descriptor.
    void fill(const char* op) {
        if (gaveUp_) failIo(op, noLineEnd());
        if (standardInputClosedAtStart()) failIo(op, std::strerror(EBADF));
        char chunk[4096];
        const ssize_t n = waitAndRead(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) failIo(op, std::strerror(errno));
        if (n == 0)
            atEnd_ = true;
        else
            buf_.append(chunk, static_cast<std::size_t>(n));
    }

    static std::string noLineEnd() {
        return "no line end in " + std::to_string(kMaxSkippedBytes) + " bytes: the input is not lines of text";
    }

    // The rest of a refused line, up to and including its newline, is dropped as it comes. Input
    // that runs on without a newline for kMaxSkippedBytes is given up: this read and every later
    // one fails (an endless source such as /dev/zero must not keep the program reading forever).
    void skipRefusedRest(const char* op) {
        std::size_t skipped = 0;
        while (refusing_) {
            if (const void* nl = std::memchr(buf_.data() + pos_, '\n', buf_.size() - pos_)) {
                pos_ = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
                refusing_ = false;
            } else {
                skipped += buf_.size() - pos_;
                pos_ = buf_.size();
                if (atEnd_) refusing_ = false;  // the end of input is still the end of input
            }
            compact();
            if (!refusing_) break;
            if (skipped > kMaxSkippedBytes) {
                refusing_ = false;
                gaveUp_ = true;
                failIo(op, noLineEnd());
            }
            fill(op);
        }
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
    std::size_t scanned_ = 0;  // bytes after pos_ known to hold no newline
    bool refusing_ = false;    // the rest of a refused line is still to be skipped
    bool gaveUp_ = false;      // no line end came within kMaxSkippedBytes: every read fails
    bool atEnd_ = false;       // once reached, the end of input stays reached
    int held_ = 0;        // nesting of holdKeyMode
    int terminal_ = -1;   // whether standard input is a terminal; -1: not asked yet
};

// ---- the screen ------------------------------------------------------------------------------

// Standard output without a buffer of its own: every stream operation is written out before it
// returns, so a failure surfaces in that operation (where the stream can pass it on) and never
// in a flush at a point that cannot report it.
class ScreenBuf final : public std::streambuf {
public:
    explicit ScreenBuf(int failedAtStart) : failedAtStart_(failedAtStart) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        put(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char c = traits_type::to_char_type(ch);
            put(&c, 1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return 0; }  // nothing is ever held back

private:
    [[noreturn]] static void fail(int err) {
        throw IoFailure(std::string("standard output: write: ") + std::strerror(err));
    }

    static void waitWritable() {
        struct pollfd p{STDOUT_FILENO, POLLOUT, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
    }

    void put(const char* p, std::size_t left) {
        if (failedAtStart_) fail(failedAtStart_);
        while (left > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, p, left);
            if (n > 0) {
                p += n;
                left -= static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;  // cut short by CTRL-C: finished, taken at the next poll
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                waitWritable();  // a standard output someone made non-blocking
                continue;
            }
            fail(n < 0 ? errno : EIO);
        }
    }

    const int failedAtStart_;
};

void ignoreSignal(int sig) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

std::ostream& takeOverStandardOutput() {
    // Closed at the start: every write fails, although /dev/null holds the descriptor.
    const int failedAtStart = (closedAtStart() & (1 << STDOUT_FILENO)) ? EBADF : 0;
    // A reader that went away and a file-size limit show as failed writes (EPIPE, EFBIG), which
    // end the run through the stop, instead of killing the process.
    ignoreSignal(SIGPIPE);
    ignoreSignal(SIGXFSZ);
    static ScreenBuf* const buf = new ScreenBuf(failedAtStart);  // never destroyed: used up to the exit
    std::cout.flush();
    std::cout.rdbuf(buf);
    // The buffer's IoFailure is passed on as it is instead of only marking the stream bad.
    std::cout.exceptions(std::ios_base::badbit);
    // A message on standard error neither waits for nor fails with the screen.
    std::cerr.tie(nullptr);
    return std::cout;
}

extern "C" void onInterrupt(int) { raiseInterrupt(); }

}  // namespace

void holdStandardDescriptors() { closedAtStart(); }

Input& stdInput() {
    holdStandardDescriptors();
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

OverlongLine::OverlongLine()
    : IoFailure(std::string(kStdinName) + ": " + kLineOp + ": a line longer than " + std::to_string(kMaxLineBytes) +
                " bytes") {}

static_assert(kMaxLineBytes == 65536, "the refusal names the bound");
const char* const kOverlongRefusal = "line too long (more than 65536 bytes): ignored";

std::string askLine(std::ostream& out, const std::string& question, Input& in) {
    for (;;) {
        out << question << std::flush;
        try {
            return getLine(in);
        } catch (const OverlongLine&) {
            out << kOverlongRefusal << "\n";
        }
    }
}

int c_getch(Input& in) {
    auto key = in.readKey();
    if (!key) failIo(kKeyOp, "end of input");
    return *key;
}

char getHiddenChar(Input& in) { return static_cast<char>(c_getch(in)); }

int c_getch() { return c_getch(stdInput()); }

char getHiddenChar() { return getHiddenChar(stdInput()); }

std::ostream& screen() {
    holdStandardDescriptors();
    static std::ostream& out = takeOverStandardOutput();
    return out;
}

void clearScreen(std::ostream& out) {
    if (!::isatty(STDOUT_FILENO)) return;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0)
        out << "\n" << std::flush;
    else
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
