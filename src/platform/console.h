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
// On a terminal, a function or cursor key's escape sequence (ESC [ ... final, ESC O x, the 8-bit
// CSI 0x9b ... final) is read whole and comes back as one key, kEscapeKey, so its bytes never act
// as separate keys; so do an ESC and the byte after it (Alt with a key), and a sequence whose
// tail comes slowly.
//
// The screen is standard output through screen(): unbuffered, a write cut short by CTRL-C is
// finished, and any other failure (a closed or full output, a reader that went away) is an
// IoFailure out of the stream operation.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace vt {

// A source of bytes shared by key reads and line reads.
class Input {
public:
    virtual ~Input() = default;
    // One line without its "\n" (a "\r\n" counts as one newline); nullopt at end of input. A last
    // line without newline is returned as a line.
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
// start fails at the first write, and its descriptor is never handed out to a file.
std::ostream& screen();

// Clears the screen when standard output is a terminal that can be cleared (ANSI clear + home);
// on a terminal without that ability (TERM unset, empty or "dumb") a line break instead; nothing
// when standard output is no terminal.
void clearScreen(std::ostream& out);

// SIGINT -> vt::raiseInterrupt(), installed without SA_RESTART so a blocked read returns EINTR.
void installInterruptHandler();

// Job control on a terminal (standard input): the terminal's mode is taken as found now. CTRL-Z
// (SIGTSTP) puts it back as found and then stops the process; a continue (SIGCONT) sets again the
// mode the program was in (key mode or line mode), which in the background stops the process
// again (SIGTTOU) until it is brought back, and the current line of the screen is shown again at
// the next poll of a computation, screen write or wait for input. No-op without a terminal.
void installJobControl();

}  // namespace vt
