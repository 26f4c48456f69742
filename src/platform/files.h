#pragma once
// Files: report files with names made unique by a number, created exclusively; and reading files
// and standard input with CTRL-C as the user interrupt.
//
// A report never replaces anything. The wanted name is tried first; when an entry of that name
// exists (a file, a directory, anything), "(1)", "(2)", ... is inserted before the first "." of
// the name's last path component ("../out/p.txt" -> "../out/p(1).txt"), always counting from the
// wanted name, never from an earlier candidate. Creation uses O_EXCL, so a name taken between the
// test and the creation makes the creation move on to the next number instead of truncating.
//
// A name the user types is checked before anything is tried: a NUL byte (CTRL-@) would cut the
// name short for the system, and a name that denotes a folder ("dir/", ".", an existing folder)
// cannot become a file. Such a name, and one the system refuses (a missing folder, no access, a
// name too long), is reported to the user as "<name>: <reason>" and the question is asked again,
// so that a typo never costs the user the walk. The numbering is bounded and polls CTRL-C.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "core/failure.h"
#include "platform/console.h"

namespace vt {

// A name that cannot name a new file; what() is the line shown to the user, "<name>: <reason>".
// Being an IoFailure, it stops the run where nobody asks again.
struct UnusableName : IoFailure {
    using IoFailure::IoFailure;
};

// How many numbered candidates are tried before the name is given up.
constexpr std::uint64_t kMaxNumberedName = 9999;

// (base, ext): ext is the rest of the name from the first "." of its last path component on,
// base everything before it; (name, "") when that component has no ".".
std::pair<std::string, std::string> stripext(const std::string& name);

// The n-th candidate for a wanted name: the name itself for n = 0, else base "(" n ")" ext.
std::string numberedName(const std::string& name, std::uint64_t n);

// True when an entry of that name exists (a dangling symbolic link counts, a failing test not).
bool nameTaken(const std::string& name);

// True only for an existing file that is not a directory (a symbolic link is followed); a
// relative name is taken against the current directory. A name that cannot be examined, and the
// empty name, count as missing.
bool fileExists(const std::string& name);

// The first candidate of the name that is not taken; creates nothing. Past the bound of numbered
// candidates the last one is given (creating it then reports the name as unusable).
std::string uniqfname(const std::string& name);

// Why a name the user typed cannot name a new file ("<name>: <reason>", the name's NUL bytes shown
// as "^@"), or nullopt when it may be tried: it holds a NUL byte, its last component is empty,
// "." or "..", or it names an existing folder.
std::optional<std::string> unusableName(const std::string& name);

// A newly created file, open for writing. Text goes out when the stream is flushed (or its buffer
// fills); a failing write throws IoFailure naming the file out of the stream operation. The file
// is closed when the last holder of the stream lets go of it.
//
// The file holds only whole records, a record being the text between two flushes of the stream:
// a failing write (a full disk, the file-size limit) cuts the file back to the end of the last
// record written whole, and a file that holds no whole record then is removed.
struct NewFile {
    std::string name;
    std::shared_ptr<std::ostream> stream;
};

// Creates the first free candidate of the name exclusively. Throws UnusableName "<candidate>:
// <reason>" when a candidate cannot be created for any reason other than being taken (missing
// folder, no access, name too long, ...), when the name holds a NUL byte or ends in a folder
// ("/", "." or ".."), and when every candidate up to kMaxNumberedName is taken. Polls CTRL-C
// between candidates.
NewFile createUniqueFile(const std::string& name);

// The report-file question: writes `lead` + the free default + ": enter new name; or newline to
// retain)? " to `out`, reads one line from `in`, and creates the file: the default (`wanted` made
// unique) for an empty answer, else the answer as typed made unique. An unusable name is reported
// on its own line and the question asked again. The end of input is an IoFailure, CTRL-C at the
// question a UserInterrupt, as at every question.
NewFile askNewFile(const std::string& lead, const std::string& wanted, std::ostream& out, Input& in);

// Every wait for input (a terminal, a pipe, a FIFO whose writer has not come yet) can be broken
// by CTRL-C: an interrupt pending before the wait or arriving during it throws UserInterrupt,
// never an input failure. Under an InterruptHold the interrupt stays pending and the wait goes on.

// Work that a wait for input does before it starts waiting, and again whenever a signal broke
// the wait (e.g. showing the prompt again after the process was stopped and continued). `due`
// reads a flag that a handler of SIGINT, SIGTSTP or SIGCONT sets; it is checked with those
// blocked, so that a wait never starts past work that became due just before. `run` does the
// work and clears the flag. `beforeWait`, when given, is called with those signals blocked just
// before each wait starts.
struct WaitWork {
    bool (*due)();
    void (*run)();
    void (*beforeWait)() = nullptr;
};

// Waits until `fd` has input (or its end) and reads up to `cap` bytes of it. Returns the count
// read, 0 at the end of input, or -1 with errno set when the wait or the read fails.
ssize_t waitAndRead(int fd, char* buf, std::size_t cap, const WaitWork* work = nullptr);

// A file opened for reading. Opening never waits (a FIFO without a writer opens at once and is
// waited for by read), so a FIFO or a device named as a file cannot hang the program beyond
// the user's CTRL-C.
class InputFile {
public:
    // Throws IoFailure "<name>: open: <reason>".
    explicit InputFile(const std::string& name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `cap` bytes, at least one unless the file has ended (then 0). Throws IoFailure
    // "<name>: read: <reason>" or UserInterrupt.
    std::size_t read(char* buf, std::size_t cap);

private:
    std::string name_;
    int fd_;
};

}  // namespace vt
