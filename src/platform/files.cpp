#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>

#include "core/failure.h"
#include "core/interrupt.h"

namespace vt {
namespace {

// Output buffer over a newly created file that it owns. The file holds only whole records: a
// record ends where the stream is flushed, and a write that fails cuts the file back to the end
// of the last record that was written whole. A file that never had a whole record is removed.
class FdBuf : public std::streambuf {
public:
    FdBuf(int fd, std::string name) : fd_(fd), name_(std::move(name)) { setp(buf_, buf_ + sizeof buf_); }
    FdBuf(const FdBuf&) = delete;
    FdBuf& operator=(const FdBuf&) = delete;
    ~FdBuf() override {
        // Best effort: whatever is still buffered goes out; a destructor reports nothing.
        try {
            drain();
        } catch (const IoFailure&) {
        }
        ::close(fd_);
    }

protected:
    int_type overflow(int_type ch) override {
        drain();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override {
        drain();
        whole_ = written_;  // a flush ends a record
        return 0;
    }

private:
    void drain() {
        const char* p = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0) {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                int err = errno;
                setp(buf_, buf_ + sizeof buf_);  // the text that could not be written is dropped
                cutBack();
                throw IoFailure(name_ + ": write: " + std::strerror(err));
            }
            p += n;
            left -= static_cast<std::size_t>(n);
            written_ += static_cast<off_t>(n);
        }
        setp(buf_, buf_ + sizeof buf_);
    }

    // After a failed write: the record cut short is taken out again, and a file without a whole
    // record is removed (only while its name still refers to this very file).
    void cutBack() {
        if (written_ > whole_) {
            if (::ftruncate(fd_, whole_) == 0 && ::lseek(fd_, whole_, SEEK_SET) == whole_) written_ = whole_;
        }
        if (whole_ == 0 && written_ == 0 && !removed_) {
            struct stat mine, named;
            if (::fstat(fd_, &mine) == 0 && ::lstat(name_.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
                mine.st_ino == named.st_ino && ::unlink(name_.c_str()) == 0)
                removed_ = true;
        }
    }

    int fd_;
    std::string name_;
    off_t written_ = 0;     // bytes in the file
    off_t whole_ = 0;       // where the last whole record ends
    bool removed_ = false;  // the file had no whole record and is gone
    char buf_[4096];
};

class FdStream : public std::ostream {
public:
    FdStream(int fd, std::string name) : std::ostream(nullptr), buf_(fd, std::move(name)) {
        rdbuf(&buf_);
        // The buffer's IoFailure is passed on as it is instead of only marking the stream bad.
        exceptions(std::ios_base::badbit);
    }

private:
    FdBuf buf_;
};

// Blocks SIGINT, and the stop and continue signals, for its lifetime, so that a pending
// interrupt or a wait's work can be checked and the wait for input started without a CTRL-C or a
// continue slipping in between (ppoll unblocks them atomically).
class WakeSignalsBlocked {
public:
    WakeSignalsBlocked() {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGINT);
        sigaddset(&s, SIGTSTP);
        sigaddset(&s, SIGCONT);
        ::pthread_sigmask(SIG_BLOCK, &s, &old_);
    }
    ~WakeSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    const sigset_t& previous() const { return old_; }
    WakeSignalsBlocked(const WakeSignalsBlocked&) = delete;
    WakeSignalsBlocked& operator=(const WakeSignalsBlocked&) = delete;

private:
    sigset_t old_;
};

}  // namespace

std::pair<std::string, std::string> stripext(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find('.', from);
    if (dot == std::string::npos) return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string numberedName(const std::string& name, std::uint64_t n) {
    if (n == 0) return name;
    auto [base, ext] = stripext(name);
    return base + "(" + std::to_string(n) + ")" + ext;
}

bool nameTaken(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

bool fileExists(const std::string& name) {
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}

std::string uniqfname(const std::string& name) {
    std::uint64_t n = 0;
    for (; n < kMaxNumberedName; ++n) {
        if (n % 256 == 255) pollInterrupt();
        std::string candidate = numberedName(name, n);
        if (!nameTaken(candidate)) return candidate;
    }
    return numberedName(name, n);
}

namespace {

// The name as it can be shown on a line: NUL bytes as "^@".
std::string shown(const std::string& name) {
    std::string r;
    for (char c : name) {
        if (c == '\0')
            r += "^@";
        else
            r += c;
    }
    return r;
}

// The name's problem that no candidate can mend: a NUL byte (the system would see the name cut
// short at it, and every numbered candidate with it), or a last component that denotes a folder.
std::optional<std::string> unusableForAnyNumber(const std::string& name) {
    if (name.find('\0') != std::string::npos)
        return shown(name) + ": a file name cannot hold a NUL byte (CTRL-@)";
    const std::size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") {
        // A folder's name; but one whose folder part is a plain file ("notes.txt/") is not even
        // that, and the system says so.
        struct stat st;
        const int reason = ::stat(name.c_str(), &st) != 0 && errno == ENOTDIR ? ENOTDIR : EISDIR;
        return name + ": " + std::strerror(reason);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unusableName(const std::string& name) {
    if (auto why = unusableForAnyNumber(name)) return why;
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return name + ": " + std::strerror(EISDIR);
    return std::nullopt;
}

NewFile createUniqueFile(const std::string& name) {
    if (auto why = unusableForAnyNumber(name)) throw UnusableName(*why);
    for (std::uint64_t n = 0; n <= kMaxNumberedName; ++n) {
        pollInterrupt();
        std::string candidate = numberedName(name, n);
        int fd;
        do {
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            auto stream = std::make_shared<FdStream>(fd, candidate);
            return NewFile{candidate, std::move(stream)};
        }
        if (errno == EEXIST || errno == EISDIR) continue;
        throw UnusableName(candidate + ": " + std::strerror(errno));
    }
    throw UnusableName(name + ": every numbered name up to " + numberedName(name, kMaxNumberedName) +
                       " is taken");
}

NewFile askNewFile(const std::string& lead, const std::string& wanted, std::ostream& out, Input& in) {
    for (;;) {
        const std::string answer = askLine(out, lead + uniqfname(wanted) + ": enter new name; or newline to retain)? ", in);
        try {
            // The default is made unique again as the file is created, so a file that appeared
            // while the question waited moves it on to the next number instead of being replaced.
            if (answer.empty()) return createUniqueFile(wanted);
            if (auto why = unusableName(answer)) throw UnusableName(*why);
            return createUniqueFile(answer);
        } catch (const UnusableName& e) {
            out << e.what() << "\n";
        }
    }
}

ssize_t waitAndRead(int fd, char* buf, std::size_t cap, const WaitWork* work) {
    for (;;) {
        if (work && work->due()) work->run();
        ssize_t n;
        {
            WakeSignalsBlocked blocked;
            // Throws when an interrupt is pending; under a hold it stays pending and we wait.
            if (interruptPending()) pollInterrupt();
            if (work && work->due()) continue;  // it came after the check above
            if (work && work->beforeWait) {
                work->beforeWait();
                if (work->due()) continue;
            }
            struct pollfd p{fd, POLLIN, 0};
            if (::ppoll(&p, 1, nullptr, &blocked.previous()) < 0) {
                if (errno == EINTR) continue;  // the check above polls
                return -1;
            }
        }
        // With the signals open: the input announced may be gone when the read comes (a terminal
        // shared with a shell, a process in the background stopped by its read until it is
        // brought back), and the read then waits; CTRL-C or a continue must still break it.
        n = ::read(fd, buf, cap);
        if (n >= 0) return n;
        if (errno == EINTR) {
            pollInterrupt();
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) continue;  // ppoll waits again
        return -1;
    }
}

InputFile::InputFile(const std::string& name) : name_(name) {
    // Non-blocking, so that opening a FIFO does not wait for its writer: the wait happens in
    // waitAndRead, where CTRL-C breaks it.
    for (;;) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) return;
        if (errno != EINTR) throw IoFailure(name_ + ": open: " + std::strerror(errno));
        pollInterrupt();
    }
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::read(char* buf, std::size_t cap) {
    const ssize_t n = waitAndRead(fd_, buf, cap);
    if (n < 0) throw IoFailure(name_ + ": read: " + std::strerror(errno));
    return static_cast<std::size_t>(n);
}

}  // namespace vt
