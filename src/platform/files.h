#pragma once
// Files: report files with names made unique by a number, created exclusively; and reading files
// and standard input with CTRL-C as the user interrupt.
//
// A report never replaces anything. The wanted name is tried first; when an entry of that name
// exists (a file, a directory, anything), "(1)", "(2)", ... is inserted before the first "." of
// the name's last path component ("../out/p.txt" -> "../out/p(1).txt"), always counting from the
// wanted name, never from an earlier candidate. Creation uses O_EXCL, so a name taken between the
// test and the creation makes the creation move on to the next number instead of truncating.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace vt {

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

// The first candidate of the name that is not taken. Tests only; creates nothing.
std::string uniqfname(const std::string& name);

// A newly created file, open for writing. Text goes out when the stream is flushed (or its buffer
// fills); a failing write throws IoFailure naming the file out of the stream operation. The file
// is closed when the last holder of the stream lets go of it.
struct NewFile {
    std::string name;
    std::shared_ptr<std::ostream> stream;
};

// Creates the first free candidate of the name exclusively. Throws IoFailure naming the candidate
// and the system's reason when a candidate cannot be created for any reason other than being
// taken (missing folder, no access, ...).
NewFile createUniqueFile(const std::string& name);

// Every wait for input (a terminal, a pipe, a FIFO whose writer has not come yet) can be broken
// by CTRL-C: an interrupt pending before the wait or arriving during it throws UserInterrupt,
// never an input failure. Under an InterruptHold the interrupt stays pending and the wait goes on.

// Waits until `fd` has input (or its end) and reads up to `cap` bytes of it. Returns the count
// read, 0 at the end of input, or -1 with errno set when the wait or the read fails.
ssize_t waitAndRead(int fd, char* buf, std::size_t cap);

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
