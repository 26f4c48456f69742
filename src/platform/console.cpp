#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// ---- the terminal's modes ------------------------------------------------------------------
//
// The mode the terminal has when the program first looks at it from the foreground is kept, with
// the key mode made from it, so that every way out of the process (a fatal signal, exit) and every
// stop can put it back, and a continue can set again the mode the program was in. Signal handlers
// only read these, except the continue's, which learns them when the program first gets the
// terminal then.
//
// Only the foreground's mode is the terminal's own: a program started in the background (`&`
// under a shell with line editing) finds the mode of the shell's line editor there (no echo, no
// line editing, a carriage return for Enter), which the shell changes back before it hands the
// terminal over with fg. Learnt in the background, it would be set again at the continue, and the
// question waiting for a line could then not be answered.

struct termios foundMode;                    // as found; never changed once known
struct termios keyModeSettings;              // the key mode made from foundMode
volatile std::sig_atomic_t foundKnown = 0;   // the two above are set
volatile std::sig_atomic_t keyModeActive = 0;  // the program wants the key mode in force
volatile std::sig_atomic_t lineDue = 0;      // continued: the screen's current line is to be shown again

// True unless another process group has the terminal (a terminal that is not the controlling
// one has no foreground to lose).
bool inForeground() noexcept {
    const pid_t fg = ::tcgetpgrp(STDIN_FILENO);
    return fg < 0 || fg == ::getpgrp();
}

bool onTerminalInput() noexcept {
    struct termios cur;
    return ::tcgetattr(STDIN_FILENO, &cur) == 0;
}

// Learns the mode as found, once, and only while the program has the terminal. False while it is
// not known: no terminal, or none but the background's so far. Outside the continue's handler it
// runs with the stop and continue held back, so that the handler never learns it halfway through.
//
// Key mode: no line editing, no echo, one byte is enough; ISIG stays on so CTRL-C still raises
// SIGINT (and CTRL-Z SIGTSTP).
bool learnFoundModeNow() noexcept {
    if (foundKnown) return true;
    if (!inForeground()) return false;
    struct termios cur;
    if (::tcgetattr(STDIN_FILENO, &cur) != 0) return false;  // not a terminal
    foundMode = cur;
    keyModeSettings = cur;
    keyModeSettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keyModeSettings.c_lflag |= ISIG;
    keyModeSettings.c_cc[VMIN] = 1;
    keyModeSettings.c_cc[VTIME] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // a handler that sees the flag sees both
    foundKnown = 1;
    return true;
}

bool learnFoundMode() noexcept {
    if (foundKnown) return true;
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    ::pthread_sigmask(SIG_BLOCK, &held, &old);
    const bool known = learnFoundModeNow();
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return known;
}

// Sets the terminal's mode. A process in the background is stopped by this until it is brought
// back (SIGTTOU), and then the continue's handler may break it: it is done again.
bool setMode(const struct termios& mode) noexcept {
    while (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0)
        if (errno != EINTR) return false;
    return true;
}

// The mode the program is in: the key mode or the mode as found.
void applyWantedMode() noexcept {
    if (foundKnown) setMode(keyModeActive ? keyModeSettings : foundMode);
}

// The flag is changed before the terminal, so that a stop between the two cannot leave the
// terminal in a mode the flag does not say: the continue sets the mode the flag says.
void restoreSavedMode() noexcept {
    if (keyModeActive) {
        keyModeActive = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (foundKnown) setMode(foundMode);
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

// Enters the key mode (the mode as found is learnt first). False when standard input is no
// terminal. Entering it while it is in force changes nothing. In the background before the
// program ever had the terminal, the key mode is only wanted: the continue that brings the
// program to the foreground learns the mode as found there and sets the key mode.
bool enterKeyMode() {
    if (keyModeActive) return true;
    if (!learnFoundMode() && !onTerminalInput()) return false;
    guardExitPaths();
    keyModeActive = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (foundKnown && !setMode(keyModeSettings)) keyModeActive = 0;
    return keyModeActive != 0;
}

// ---- job control -------------------------------------------------------------------------------
//
// CTRL-Z (SIGTSTP) puts the terminal back as found and then stops the process for real; the
// continue (SIGCONT, whoever stopped the process) sets the mode the program was in again and
// marks the current line as due to be shown again, which the next poll of a computation, screen
// write or wait for input does (nothing is printed in a handler). Continued in the background
// (bg), the process is stopped again by setting the mode (SIGTTOU) until the shell brings it back
// to the foreground, with a continue: a program driven by single keys does not run on without
// its terminal (a shell's fg of a job that runs would send no continue to set the mode again).

volatile std::sig_atomic_t stopping = 0;  // the stop handler is between its restore and its end

// In a handler, once continued. The first continue in the foreground of a program started in
// the background learns the mode as found there.
void afterContinue() noexcept {
    learnFoundModeNow();
    applyWantedMode();
    lineDue = 1;
    requestPollWork();  // a computation shows the line at its next poll
}

extern "C" void onContinue(int) {
    const int savedErrno = errno;
    // Inside a stop the stop handler does this itself once it is safe from a second stop.
    if (!stopping) afterContinue();
    errno = savedErrno;
}

extern "C" void onStop(int sig) {
    const int savedErrno = errno;
    stopping = 1;
    if (foundKnown && inForeground()) setMode(foundMode);
    struct sigaction dfl, ours;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::raise(sig);
    // The stop itself: the signal, blocked while this handler runs, now takes its default action.
    // (In an orphaned process group the system discards it and nothing stops.)
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Continued. A second stop before our handler is back would find the terminal as found.
    ::sigprocmask(SIG_BLOCK, &only, nullptr);
    ::sigaction(sig, &ours, nullptr);
    stopping = 0;
    afterContinue();
    errno = savedErrno;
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

// The escape keys. After an ESC the next byte is waited for this long; it is part of the same
// key whatever it is, and a lone ESC is not waited on beyond this.
constexpr int kEscapeTailMillis = 100;
// Once a control sequence has begun (ESC [, ESC O, or the 8-bit CSI), each further byte of it is
// waited for this long: a sequence cut by a slow line is still one key, while a stray introducer
// does not swallow keys typed well after it.
constexpr int kSequenceByteMillis = 1000;
// A '[' or 'O' this soon after a lone ESC is that ESC's sequence arriving late: it is read whole
// and is no key of its own.
constexpr int kLateTailMillis = 1000;
// No sequence is longer; bytes beyond this are keys again.
constexpr int kSequenceMaxBytes = 32;
// The 8-bit control sequence introducer: the same as ESC [.
constexpr unsigned char kCsi = 0x9b;

bool continuedDue() { return lineDue != 0; }
void settleBeforeInput();
void showCurrentLineAgain();
// A line typed at the terminal was echoed with its newline: the screen's line starts anew.
void echoedLineEnded();
void stopForTheTerminal();
const WaitWork kAfterContinue{continuedDue, settleBeforeInput, stopForTheTerminal};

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
                if (end - pos_ > kMaxLineBytes) {
                    // Over the bound however its bytes came (all in one read, too): refused as a
                    // whole, its end already here.
                    pos_ = next;
                    refuse();
                }
                std::string line = buf_.substr(pos_, end - pos_);
                pos_ = next;
                scanned_ = 0;
                compact();
                if (onTerminal()) echoedLineEnded();
                return line;
            }
            scanned_ += left;
            // A carriage return at the end may be the first half of a line end whose newline is
            // still to come: it is no byte of the line yet.
            const std::size_t held = scanned_ - (scanned_ > 0 && buf_.back() == '\r' ? 1 : 0);
            if (held > kMaxLineBytes || (atEnd_ && scanned_ > kMaxLineBytes)) {
                // Refused as a whole; its rest is skipped by the next read, without being kept.
                refusing_ = true;
                pos_ = buf_.size();
                refuse();
            }
            if (atEnd_) {
                if (pos_ >= buf_.size()) return std::nullopt;
                std::string line = buf_.substr(pos_);  // a last line without newline
                pos_ = buf_.size();
                scanned_ = 0;
                compact();
                if (onTerminal()) echoedLineEnded();
                return line;
            }
            fill(kLineOp);
        }
    }

    std::optional<int> readKey() override {
        std::optional<KeyMode> mode;  // changes nothing when standard input is no terminal
        skipRefusedRest(kKeyOp);
        for (;;) {
            if (pos_ >= buf_.size() && !atEnd_) {
                if (!mode) mode.emplace();
                fill(kKeyOp);
            }
            if (pos_ >= buf_.size()) return std::nullopt;
            const auto key = static_cast<unsigned char>(buf_[pos_]);
            if (!onTerminal()) {
                ++pos_;
                scanned_ = 0;  // the next line starts after the key
                compact();
                return key;
            }
            const bool lateTail = lateTailUntil_ && Clock::now() <= *lateTailUntil_;
            lateTailUntil_.reset();
            // Past the wait for a late tail the cut character is over: what comes now begins anew.
            if (!lateTail) utf8Left_ = 0;
            // A late continuation byte the character cannot have next ends it, as it would had it
            // come at once: it is a key of its own, outside any character (a 0x9b is then a CSI),
            // so that an overlong form or a surrogate is as many keys however its bytes come.
            if (lateTail && utf8Left_ > 0 && isContinuation(key) && (key < lateLo_ || key > lateHi_))
                utf8Left_ = 0;
            const bool inCharacter = utf8Left_ > 0;  // 0x9b is then part of a UTF-8 character
            take();
            if (lateTail && !inCharacter && (key == '[' || key == 'O')) {
                if (!mode) mode.emplace();
                skipSequence(key);
                compact();
                continue;  // the ESC was the key; the next one is wanted
            }
            if (lateTail && inCharacter && isContinuation(key)) {
                if (!mode) mode.emplace();
                skipCharacterTail(0x80, 0xbf);
                compact();
                continue;  // the character was the key; the next one is wanted
            }
            if (key == kEscapeKey || (key == kCsi && !inCharacter)) {
                if (!mode) mode.emplace();
                skipEscapeTail(key);
                compact();
                return kEscapeKey;
            }
            if (utf8Left_ > 0) {  // the first byte of a character of several
                if (!mode) mode.emplace();
                skipCharacterTail(key);
            }
            compact();
            return key;
        }
    }

    void holdKeyMode() override {
        if (held_++ == 0) enterKeyMode();
    }
    void releaseKeyMode() override {
        if (held_ > 0 && --held_ == 0) restoreSavedMode();
    }

private:
    using Clock = std::chrono::steady_clock;

    [[noreturn]] void refuse() {
        scanned_ = 0;
        compact();
        throw OverlongLine();
    }

    bool onTerminal() {
        if (terminal_ < 0) terminal_ = ::isatty(STDIN_FILENO) ? 1 : 0;
        return terminal_ == 1;
    }

    // Consumes the next byte of a key, following the UTF-8 characters the keys spell.
    void take() {
        const auto b = static_cast<unsigned char>(buf_[pos_++]);
        scanned_ = 0;  // the next line starts after the key
        if (b >= 0x80 && b <= 0xbf && utf8Left_ > 0)
            --utf8Left_;
        else if (b >= 0xc2 && b <= 0xdf)
            utf8Left_ = 1;
        else if (b >= 0xe0 && b <= 0xef)
            utf8Left_ = 2;
        else if (b >= 0xf0 && b <= 0xf4)
            utf8Left_ = 3;
        else
            utf8Left_ = 0;
    }

    static bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xbf; }

    // After the first byte of a UTF-8 character of several: the rest of the character, each byte
    // waited for as briefly as the byte after an ESC. A byte that cannot continue the character
    // ends it and is a key of its own (so every malformed piece is one key, as a decoder makes
    // one replacement character of it); a tail that comes late is still the character's (see
    // kLateTailMillis). The second byte's range depends on the first (no overlong forms, no
    // surrogates, nothing beyond U+10FFFF).
    void skipCharacterTail(unsigned char first) {
        unsigned char lo = 0x80, hi = 0xbf;
        if (first == 0xe0) lo = 0xa0;
        if (first == 0xed) hi = 0x9f;
        if (first == 0xf0) lo = 0x90;
        if (first == 0xf4) hi = 0x8f;
        skipCharacterTail(lo, hi);
    }
    void skipCharacterTail(unsigned char lo, unsigned char hi) {
        while (utf8Left_ > 0) {
            const auto next = peekWithin(kEscapeTailMillis);
            if (!next) {
                lateTailUntil_ = Clock::now() + std::chrono::milliseconds(kLateTailMillis);
                lateLo_ = lo;
                lateHi_ = hi;
                return;
            }
            if (*next < lo || *next > hi) {
                utf8Left_ = 0;
                return;
            }
            take();
            lo = 0x80;
            hi = 0xbf;
        }
    }

    // The next byte when it is there or comes within `millis`; it stays unread. CTRL-C ends the
    // wait (the interrupt is taken at the next poll); a stop or continue does not.
    std::optional<unsigned char> peekWithin(int millis) {
        if (pos_ < buf_.size()) return static_cast<unsigned char>(buf_[pos_]);
        if (atEnd_) return std::nullopt;
        const auto deadline = Clock::now() + std::chrono::milliseconds(millis);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            struct pollfd p{STDIN_FILENO, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r > 0) break;
            if (r == 0 || errno != EINTR || interruptPending()) return std::nullopt;
        }
        fill(kKeyOp);
        if (pos_ < buf_.size()) return static_cast<unsigned char>(buf_[pos_]);
        return std::nullopt;
    }

    // After an ESC or a CSI: the rest of the key. The byte after an ESC belongs to it whatever it
    // is (Alt with a key); '[' and 'O' begin a control sequence, read to its end; another ESC or
    // CSI brings its own sequence (Alt with a function key). A lone ESC may still get its
    // sequence late (see kLateTailMillis).
    void skipEscapeTail(unsigned char intro) {
        for (int n = 0; n < kSequenceMaxBytes; ++n) {
            if (intro == kCsi) return skipSequence('[');
            const auto next = peekWithin(kEscapeTailMillis);
            if (!next) {
                lateTailUntil_ = Clock::now() + std::chrono::milliseconds(kLateTailMillis);
                return;
            }
            const bool inCharacter = utf8Left_ > 0;
            take();
            if (*next == '[' || *next == 'O') return skipSequence(*next);
            if (utf8Left_ > 0) return skipCharacterTail(*next);  // Alt with a character of several bytes
            if (*next != kEscapeKey && (*next != kCsi || inCharacter)) return;
            intro = *next;
        }
    }

    // The rest of a control sequence after its introducer ('[', or 'O' for the single-shift
    // form): parameter and intermediate bytes, then the final byte; the Linux console's function
    // keys (ESC [ [ x) have one byte after a second '['. A byte that cannot be part of a sequence
    // ends it and stays a key.
    void skipSequence(unsigned char introducer) {
        if (introducer == '[' && peekWithin(kSequenceByteMillis) == '[') {
            take();
            if (peekWithin(kSequenceByteMillis)) take();
            return;
        }
        for (int n = 0; n < kSequenceMaxBytes; ++n) {
            const auto c = peekWithin(kSequenceByteMillis);
            if (!c) return;
            if (*c >= 0x20 && *c <= 0x3f) {  // a parameter or intermediate byte
                take();
                continue;
            }
            if (*c >= 0x40 && *c <= 0x7e) take();  // the final byte
            return;
        }
    }

    // One read(2) into the buffer: at least one byte, or the end of input. An interrupted wait
    // polls for the user interrupt and otherwise waits again. Standard input closed when the
    // program started fails as closed, although a placeholder holds its descriptor.
    void fill(const char* op) {
        if (gaveUp_) failIo(op, noLineEnd());
        if (standardInputClosedAtStart()) failIo(op, std::strerror(EBADF));
        // Started in the background and in the foreground now, maybe without a continue (a
        // shell's fg of a job that was not stopped): the mode as found is learnt here, and the
        // key mode set when it is wanted.
        if (!foundKnown && onTerminal() && learnFoundMode()) applyWantedMode();
        char chunk[4096];
        const ssize_t n = waitAndRead(STDIN_FILENO, chunk, sizeof chunk, &kAfterContinue);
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
    int utf8Left_ = 0;    // continuation bytes the last key's UTF-8 character still has
    std::optional<Clock::time_point> lateTailUntil_;  // until when a lone ESC's or a cut character's tail may come
    unsigned char lateLo_ = 0x80, lateHi_ = 0xbf;  // the range of the next byte of a character cut by the short wait
};

// ---- the screen ------------------------------------------------------------------------------

// Standard output without a buffer of its own: every stream operation is written out before it
// returns, so a failure surfaces in that operation (where the stream can pass it on) and never
// in a flush at a point that cannot report it. The text of the current line (from the last
// newline on) is kept, so that a continue after a stop can show the prompt again.
class ScreenBuf final : public std::streambuf {
public:
    explicit ScreenBuf(int failedAtStart)
        : failedAtStart_(failedAtStart), terminal_(!failedAtStart && ::isatty(STDOUT_FILENO)) {}

    // After a continue: the current line again from its start, where the shell's messages may
    // stand. Only on a terminal: nothing needs showing again in a file or a pipe.
    void showLineAgain() {
        if (!terminal_) return;
        const std::string text = "\r" + (promptAbove_ ? lastLine_ + "\n" : line_);
        if (text.size() > 1) write(text.data(), text.size());
    }

    void lineEnded() {
        line_.clear();
        promptAbove_ = false;
    }

    // The line just ended is a prompt (see lastLineIsPrompt).
    void promptAbove() { promptAbove_ = line_.empty() && !lastLine_.empty(); }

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
    // A prompt is short; a line longer than this is not shown again beyond its start.
    static constexpr std::size_t kLineKept = 1024;

    [[noreturn]] static void fail(int err) {
        throw IoFailure(std::string("standard output: write: ") + std::strerror(err));
    }

    static void waitWritable() {
        struct pollfd p{STDOUT_FILENO, POLLOUT, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
    }

    void put(const char* p, std::size_t n) {
        if (failedAtStart_) fail(failedAtStart_);
        if (lineDue) showCurrentLineAgain();
        promptAbove_ = false;
        keepLine(p, n);
        write(p, n);
    }

    // Follows the current line. An escape sequence (the screen's clearing) changes the screen in
    // a way the kept text cannot repeat: the line is kept from after it.
    void keepLine(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (escape_ == 1) {
                escape_ = c == '[' ? 2 : 0;
                if (escape_ == 0) line_.clear();
            } else if (escape_ == 2) {
                if (c >= 0x40 && c <= 0x7e) {
                    escape_ = 0;
                    line_.clear();
                }
            } else if (c == '\n') {
                lastLine_.swap(line_);
                line_.clear();
            } else if (c == 0x1b) {
                escape_ = 1;
            } else if (line_.size() < kLineKept) {
                line_ += static_cast<char>(c);
            }
        }
    }

    void write(const char* p, std::size_t left) {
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
    const bool terminal_;
    std::string line_;  // the current line as written, up to kLineKept bytes
    std::string lastLine_;  // the line before it, as far as it was kept
    bool promptAbove_ = false;  // lastLine_ is the prompt of the question being asked
    int escape_ = 0;    // inside an escape sequence: 1 after its ESC, 2 after ESC [
};

ScreenBuf* theScreen = nullptr;  // once standard output is taken over

void echoedLineEnded() {
    if (theScreen) theScreen->lineEnded();
}

void showCurrentLineAgain() {
    if (!lineDue || !inForeground()) return;  // in the background: at the next wait for input
    lineDue = 0;
    if (theScreen) theScreen->showLineAgain();
}

void settleBeforeInput() {
    if (!inForeground()) lineDue = 0;  // the terminal is not ours (SIGTTOU ignored): not shown
    showCurrentLineAgain();
}

// A wait for the terminal's input in the background stops the program for its terminal, as a
// read there would (SIGTTIN to its process group), so that the shell shows it stopped and its fg
// continues it. Otherwise fg would only hand it the terminal (a shell's fg of a job that runs
// sends no continue), and the program would not know to show its question again and to take the
// terminal's mode. Nothing stops where a read would not be stopped either: SIGTTIN ignored or
// blocked, or a process group that the system keeps from stopping (an orphaned one).
void stopForTheTerminal() {
    if (inForeground()) return;
    struct sigaction now;
    if (::sigaction(SIGTTIN, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
    sigset_t blocked;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGTTIN)) return;
    ::kill(0, SIGTTIN);
}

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
    theScreen = buf;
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

void lastLineIsPrompt(std::ostream& out) {
    if (theScreen && out.rdbuf() == theScreen) theScreen->promptAbove();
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

void installJobControl() {
    if (!onTerminalInput()) return;  // nothing to put back
    learnFoundMode();  // in the background: at the continue that brings the program to the foreground
    guardExitPaths();
    setPollWork(showCurrentLineAgain);
    struct Handler {
        int sig;
        void (*handler)(int);
        int blocked;  // held back while the handler runs
    };
    // A stop that comes while the continue's handler sets the mode waits until it has.
    for (const Handler& h : {Handler{SIGTSTP, onStop, 0}, Handler{SIGCONT, onContinue, SIGTSTP}}) {
        struct sigaction old;
        if (::sigaction(h.sig, nullptr, &old) != 0) continue;
        // An ignored CTRL-Z stays ignored; a handler someone else installed stays theirs.
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = h.handler;
        sigemptyset(&sa.sa_mask);
        if (h.blocked) sigaddset(&sa.sa_mask, h.blocked);
        // No SA_RESTART: a read that waits is broken by the continue, so that the wait for input
        // shows the line again (every wait already takes EINTR, as CTRL-C breaks it too).
        sa.sa_flags = 0;
        ::sigaction(h.sig, &sa, nullptr);
    }
}

}  // namespace vt
