#pragma once
// The console: keys and lines from standard input, clearing the screen, and CTRL-C.
//
// Single keys and whole lines come from one byte-level reader, so a key read never steals bytes
// that a later line read needs and the other way round. On a terminal a key read switches to
// non-canonical, no-echo mode for that one byte (CTRL-C still raises SIGINT) and restores the
// saved mode afterwards; the saved mode is also restored on every way out of the process.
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

// ANSI clear + home when standard output is a terminal, else nothing.
void clearScreen(std::ostream& out);

// SIGINT -> vt::raiseInterrupt(), installed without SA_RESTART so a blocked read returns EINTR.
void installInterruptHandler();

}  // namespace vt
