#pragma once
// The console: keys and lines from standard input, clearing the screen, and CTRL-C.
//
// Single keys and whole lines come from one byte-level reader, so a key read never steals bytes
// that a later line read needs and the other way round. On a terminal a key read switches to
// non-canonical, no-echo mode for that one byte (CTRL-C still raises SIGINT) and restores the
// saved mode afterwards; the saved mode is also restored on every way out of the process. A
// KeyModeSpan keeps the key mode over a whole stretch of key reads and the work between them, so
// keys typed meanwhile are not echoed into the display; line reads inside it switch back.
//
// A line is bounded (kMaxLineBytes bytes before its line end, "\n" or "\r\n"): a longer one is
// refused as a whole (OverlongLine), however its bytes arrive, its rest skipped up to its newline
// by the next read, and the question is asked again (askLine); the reader never keeps more than
// about one line's bound in memory and scans each byte once. A "\r\n" is one line end also
// when the "\r" and the "\n" come in separate reads.
//
// On a terminal, a function or cursor key's escape sequence (ESC [ ... final, ESC O x, the 8-bit
// CSI 0x9b ... final) is read whole and comes back as one key, kEscapeKey, so its bytes never act
// as separate keys; so do an ESC and the byte after it (Alt with a key), and a sequence whose
// tail comes slowly. A UTF-8 character of several bytes is one key too (its first byte's value);
// its rest is waited for as briefly as an escape sequence's, and each malformed piece (a stray
// continuation byte, a first byte without its rest) is one key.
//
// The screen is standard output through screen(): unbuffered, a write cut short by CTRL-C is
// finished, and any other failure (a closed or full output, a reader that went away) is an
// IoFailure out of the stream operation.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "core/failure.h"

namespace vt {

// The longest line a line question takes, far beyond any name, number or search string a user
// types (and beyond the 4095 bytes a terminal's own line editing holds).
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// How much of a refused line's rest is skipped while waiting for its newline before the input is
// given up as no line input at all (endless input without a newline, such as /dev/zero).
inline constexpr std::size_t kMaxSkippedBytes = 4096 * kMaxLineBytes;

// A line read met a line longer than kMaxLineBytes. Nothing of the line is returned; the next
// read first skips its rest up to and including the newline.
struct OverlongLine : IoFailure {
    OverlongLine();
};

// What a line question tells the user when it refuses an overlong line.
extern const char* const kOverlongRefusal;

// A source of bytes shared by key reads and line reads.
class Input {
public:
    virtual ~Input() = default;
    // One line without its "\n" (a "\r\n" counts as one newline); nullopt at end of input. A last
    // line without newline is returned as a line. May throw OverlongLine.
    virtual std::optional<std::string> readLine() = 0;
    // One key code, no echo, no wait for a newline; nullopt at end of input.
    virtual std::optional<int> readKey() = 0;
    // Enters / leaves the key mode for a stretch of reads (nested calls count); a terminal stays
    // in key mode between key reads and switches back for each line read. No-op without one.
    virtual void holdKeyMode() {}
    virtual void releaseKeyMode() {}
};

// The key code of an escape sequence read whole (and of a lone ESC).
inline constexpr int kEscapeKey = 0x1b;

// Key mode held over its lifetime (see Input::holdKeyMode).
class KeyModeSpan {
public:
    explicit KeyModeSpan(Input& in) : in_(in) { in_.holdKeyMode(); }
    ~KeyModeSpan() { in_.releaseKeyMode(); }
    KeyModeSpan(const KeyModeSpan&) = delete;
    KeyModeSpan& operator=(const KeyModeSpan&) = delete;

private:
    Input& in_;
};

// The process's standard input.
Input& stdInput();

// Holds each of descriptors 0, 1 and 2 that is closed when the program starts on /dev/null, so
// that no file the run opens gets one of them: nothing meant for the screen or standard error can
// land in a report, and no report is read as standard input. A standard input or output that was
// closed still fails as closed ("Bad file descriptor") when it is used; standard error written to
// goes nowhere, as before. Checks once, at the first call; main calls it first thing, and
// screen() and stdInput() call it too.
void holdStandardDescriptors();

// For tests: serves the given bytes.
class ScriptedInput : public Input {
public:
    explicit ScriptedInput(std::string bytes);
    std::optional<std::string> readLine() override;
    std::optional<int> readKey() override;
    // Bytes not yet consumed.
    std::string remaining() const { return bytes_.substr(pos_); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// readLine, or throws IoFailure at end of input.
std::string getLine(Input& in);
// A line question: writes `question` to `out` (flushed), and returns the line read. An overlong
// line is refused (kOverlongRefusal and a line end, after the question as the other refusals are)
// and the question asked again. The end of input is an IoFailure, as for getLine.
std::string askLine(std::ostream& out, const std::string& question, Input& in);
// readKey, or throws IoFailure at end of input.
int c_getch(Input& in);
// c_getch converted to a char.
char getHiddenChar(Input& in);
// The same on stdInput().
int c_getch();
char getHiddenChar();

// The process's standard output as the screen (std::cout, taken over at the first call). Every
// write goes out at once; a write interrupted by a signal is finished; any other failure throws
// IoFailure "standard output: write: <reason>" out of the stream operation (the stream is left
// bad, so a caller that goes on writing after one must clear() it first). A broken pipe and an
// exceeded file-size limit are failed writes, not fatal signals. Standard output closed at the
// start fails at the first write (see holdStandardDescriptors).
std::ostream& screen();

// The line just ended on `out` is the prompt of the line question that follows, a prompt that
// ends with its own line end (the stop's "enter newline to quit"): a continue after a stop shows
// it again, with its line end, as it shows a prompt that stands on the current line, until
// anything else is written or the answer is read. Nothing for a stream other than the screen.
void lastLineIsPrompt(std::ostream& out);

// Clears the screen when standard output is a terminal that can be cleared (ANSI clear + home);
// on a terminal without that ability (TERM unset, empty or "dumb") a line break instead; nothing
// when standard output is no terminal.
void clearScreen(std::ostream& out);

// SIGINT -> vt::raiseInterrupt(), installed without SA_RESTART so a blocked read returns EINTR.
void installInterruptHandler();

// Job control on a terminal (standard input): the terminal's mode is taken as found now, or,
// started in the background, as found once the program first has the foreground (the mode a
// shell's line editor leaves in the background is not the terminal's own). CTRL-Z
// (SIGTSTP) puts it back as found and then stops the process; a continue (SIGCONT) sets again the
// mode the program was in (key mode or line mode), which in the background stops the process
// again (SIGTTOU) until it is brought back, and the current line of the screen is shown again at
// the next poll of a computation, screen write or wait for input. No-op without a terminal.
void installJobControl();

}  // namespace vt
