#pragma once
// PtySession: runs a program (or, for tests of the console layer, a function in a forked child)
// on the slave side of a pseudo-terminal of fixed size, and drives it from the master side: type
// keys, send CTRL-C (as the 0x03 byte through the terminal, or as a real SIGINT), wait with a
// timeout until the output shows a text, collect all output, and fetch the exit status. A
// program can also run as a job (AsJob), so that CTRL-Z and SIGTSTP stop it for real.
//
// Nothing here blocks without a limit: every wait has a timeout, and a child still running when
// the session is destroyed (or when wait() times out) is killed together with its process group.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vt::test {

// How a child ended.
struct ExitStatus {
    bool exited = false;    // ended through exit(); code holds the exit code
    int code = -1;
    bool signaled = false;  // ended by a signal; signal holds its number
    int signal = 0;
    bool timedOut = false;  // did not end in time and was killed

    bool exitedWith(int c) const { return exited && code == c; }
    bool killedBy(int s) const { return signaled && signal == s && !timedOut; }
    std::string describe() const {
        if (timedOut) return "timed out (killed)";
        if (exited) return "exit code " + std::to_string(code);
        if (signaled) return std::string("signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
        return "still running";
    }
};

class PtySession {
public:
    using Millis = std::chrono::milliseconds;
    static constexpr unsigned short kRows = 24;
    static constexpr unsigned short kCols = 80;
    static constexpr Millis kDefaultTimeout{10000};
    // The exit code of a function child whose body let an exception escape.
    static constexpr int kEscapedException = 99;

    // Starts the program at path with the given arguments (argv[1] ...) in workdir. Each entry of
    // env ("NAME=VALUE") is added to the child's environment.
    PtySession(const std::string& path, const std::vector<std::string>& args, const std::string& workdir,
               const std::vector<std::string>& env = {}, unsigned short rows = kRows,
               unsigned short cols = kCols) {
        start(rows, cols, [&]() -> int { return run(path, args, workdir, env); });
    }

    // Starts the program as a job-control shell starts a job: in a process group of its own that
    // has the terminal, with the session's first process (the one this session tracks) as its
    // parent, waiting for it. A program started directly leads the session in an orphaned
    // process group, where the system discards SIGTSTP, SIGTTIN and SIGTTOU; a job is stopped by
    // them. The session ends when the job ends, with the job's status. Signals for the job go to
    // the terminal's foreground group (signalForeground).
    struct AsJob {};
    PtySession(AsJob, const std::string& path, const std::vector<std::string>& args, const std::string& workdir,
               const std::vector<std::string>& env = {})
        : PtySession(AsJob{}, [&]() -> int { return run(path, args, workdir, env); }) {}
    // The same, with the job's body given (it may set up the job's descriptors first, then exec).
    PtySession(AsJob, const std::function<int()>& jobBody) {
        start(kRows, kCols, [&]() -> int {
            const pid_t job = ::fork();
            if (job < 0) return 125;
            if (job == 0) {
                ::setpgid(0, 0);
                ::signal(SIGTTOU, SIG_IGN);  // taking the terminal from the background
                ::tcsetpgrp(STDIN_FILENO, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                ::_exit(jobBody());
            }
            ::setpgid(job, job);  // both sides, as a shell does: neither may find the other late
            ::tcsetpgrp(STDIN_FILENO, job);
            int st = 0;
            while (::waitpid(job, &st, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(st)) return WEXITSTATUS(st);
            ::signal(WTERMSIG(st), SIG_DFL);
            ::kill(::getpid(), WTERMSIG(st));
            return 128 + WTERMSIG(st);
        });
        // Signals for the job must not reach the parent: the job has the terminal first.
        for (auto deadline = Clock::now() + kDefaultTimeout; Clock::now() < deadline;) {
            const pid_t g = foregroundGroup();
            if (g > 0 && g != pid_) break;
            pump(Millis(1));
        }
    }

    // Starts a job as a shell starts one with `&`: in a process group of its own, with the terminal
    // left to the session's first process, which gives it to the job when asked (foreground()), as
    // a shell's fg does. Until then the job runs in the background, where reading the terminal
    // stops it.
    struct AsBackgroundJob {};
    PtySession(AsBackgroundJob, const std::function<int()>& jobBody) {
        start(kRows, kCols, [&]() -> int {
            static volatile std::sig_atomic_t fgAsked = 0;
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = [](int) { fgAsked = 1; };
            sigemptyset(&sa.sa_mask);
            ::sigaction(SIGUSR1, &sa, nullptr);  // no SA_RESTART: the wait below is broken by it
            const pid_t job = ::fork();
            if (job < 0) return 125;
            if (job == 0) {
                ::signal(SIGUSR1, SIG_DFL);
                ::setpgid(0, 0);
                ::_exit(jobBody());
            }
            ::setpgid(job, job);
            int st = 0;
            for (;;) {
                if (::waitpid(job, &st, 0) == job) break;
                if (errno != EINTR || !fgAsked) continue;
                fgAsked = 0;
                ::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(STDIN_FILENO, job);
                ::kill(-job, SIGCONT);
            }
            if (WIFEXITED(st)) return WEXITSTATUS(st);
            ::signal(WTERMSIG(st), SIG_DFL);
            ::kill(::getpid(), WTERMSIG(st));
            return 128 + WTERMSIG(st);
        });
    }
    // For a job started in the background: the session's first process gives it the terminal and
    // continues it, as fg does. Returns once the terminal is the job's (false when it never is).
    bool foreground() {
        ::kill(pid_, SIGUSR1);
        for (auto deadline = Clock::now() + kDefaultTimeout; Clock::now() < deadline;) {
            const pid_t g = foregroundGroup();
            if (g > 0 && g != pid_) return true;
            pump(Millis(1));
        }
        return false;
    }

    // Runs body in a forked child whose standard input, output and error are the terminal. Its
    // result is the child's exit code; an exception escaping it ends the child with
    // kEscapedException after unwinding.
    explicit PtySession(const std::function<int()>& body, unsigned short rows = kRows, unsigned short cols = kCols) {
        start(rows, cols, [&]() -> int {
            int code;
            try {
                code = body();
            } catch (...) {
                code = kEscapedException;
            }
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            return code;
        });
    }

    ~PtySession() {
        if (!status_) {
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            int st;
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
        }
        if (master_ >= 0) ::close(master_);
    }

    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    // The master side, e.g. for tcgetattr (on Linux it reports the terminal's current mode).
    int masterFd() const { return master_; }

    // Types bytes into the terminal.
    void write(std::string_view bytes, Millis timeout = kDefaultTimeout) {
        auto deadline = Clock::now() + timeout;
        while (!bytes.empty()) {
            ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error(std::string("pty_session: write failed: ") + std::strerror(errno));
            if (Clock::now() >= deadline) throw std::runtime_error("pty_session: terminal does not take input");
            pump(Millis(10));  // the child may be waiting for us to read its output
        }
    }
    // CTRL-C typed at the terminal: the terminal turns it into SIGINT for the foreground group.
    void sendCtrlC() { write("\x03"); }
    // A real SIGINT to the child process.
    void sendSigint() { sendSignal(SIGINT); }
    void sendSignal(int sig) { ::kill(pid_, sig); }
    // The process group that has the terminal (a job's process group is its process's id).
    pid_t foregroundGroup() const { return ::tcgetpgrp(master_); }
    // A signal to the terminal's foreground group, as the terminal sends CTRL-C or CTRL-Z.
    void signalForeground(int sig) {
        const pid_t g = foregroundGroup();
        if (g > 0) ::kill(-g, sig);
    }
    // The state letter of a process (as in /proc: 'T' stopped, 'S' sleeping, 'R' running, 'Z' a
    // zombie); 0 when there is no such process.
    static char processState(pid_t pid) {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        if (!f) return 0;
        char line[512];
        const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[n] = '\0';
        const char* close = std::strrchr(line, ')');
        return close && close[1] == ' ' ? close[2] : 0;
    }
    // Waits until the process is stopped (true) or the time is up.
    bool waitStopped(pid_t pid, Millis timeout = kDefaultTimeout) {
        for (auto deadline = Clock::now() + timeout; Clock::now() < deadline;) {
            if (processState(pid) == 'T') return true;
            pump(Millis(5));
        }
        return false;
    }

    // Waits until the output after the cursor contains text; on success the cursor moves past
    // it, so that successive waits match successive occurrences.
    bool waitFor(std::string_view text, Millis timeout = kDefaultTimeout) {
        auto deadline = Clock::now() + timeout;
        for (;;) {
            auto at = out_.find(text, cursor_);
            if (at != std::string::npos) {
                cursor_ = at + text.size();
                return true;
            }
            auto now = Clock::now();
            if (now >= deadline || closed_) return false;
            pump(std::chrono::duration_cast<Millis>(deadline - now));
        }
    }

    // Everything the child wrote so far (what is waiting on the terminal is collected first).
    const std::string& output() {
        pump(Millis(0));
        return out_;
    }
    // The output after the cursor (the end of the last match of waitFor).
    std::string outputAfterCursor() {
        pump(Millis(0));
        return out_.substr(cursor_);
    }
    std::size_t cursor() const { return cursor_; }

    // Collects output for a while without expecting anything (to see that nothing comes).
    void settle(Millis d) {
        auto deadline = Clock::now() + d;
        for (auto now = Clock::now(); now < deadline && !closed_; now = Clock::now())
            pump(std::chrono::duration_cast<Millis>(deadline - now));
    }

    // True while the child has not ended.
    bool running() {
        reap(false);
        return !status_;
    }

    // Waits for the child to end and collects its remaining output. After the timeout the child
    // is killed and the status says so.
    ExitStatus wait(Millis timeout = kDefaultTimeout) {
        auto deadline = Clock::now() + timeout;
        while (!reap(false)) {
            auto now = Clock::now();
            if (now >= deadline) {
                ::kill(-pid_, SIGKILL);
                ::kill(pid_, SIGKILL);
                reap(true);
                status_->timedOut = true;
                break;
            }
            auto left = std::chrono::duration_cast<Millis>(deadline - now);
            pump(std::min(left, Millis(20)));
        }
        // Output written just before the end is still in the terminal: drain it.
        auto drainUntil = Clock::now() + Millis(500);
        while (!closed_ && Clock::now() < drainUntil) {
            if (!pump(Millis(50))) break;
        }
        return *status_;
    }

private:
    using Clock = std::chrono::steady_clock;

    // In a child: the environment, the folder and the program; the status when it cannot run.
    static int run(const std::string& path, const std::vector<std::string>& args, const std::string& workdir,
                   const std::vector<std::string>& env) {
        for (const std::string& e : env) {
            auto eq = e.find('=');
            if (eq != std::string::npos) ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0) {
            std::fprintf(stderr, "pty_session: cannot enter %s: %s\n", workdir.c_str(), std::strerror(errno));
            return 126;
        }
        std::vector<std::string> store{path};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        std::fprintf(stderr, "pty_session: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
        return 127;
    }

    template <class Child>
    void start(unsigned short rows, unsigned short cols, Child&& child) {
        struct winsize ws;
        std::memset(&ws, 0, sizeof ws);
        ws.ws_row = rows;
        ws.ws_col = cols;
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);  // nothing buffered here may be written twice by the child
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ < 0) throw std::runtime_error(std::string("pty_session: forkpty failed: ") + std::strerror(errno));
        if (pid_ == 0) {
            // A clean signal state: default actions, nothing blocked.
            for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
                ::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::_exit(child());
        }
        int flags = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    }

    // Waits up to d for output and takes what is there. False when nothing came.
    bool pump(Millis d) {
        if (closed_) return false;
        struct pollfd p{master_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(d.count()));
        if (r <= 0) return false;
        bool got = false;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                out_.append(buf, static_cast<std::size_t>(n));
                got = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            closed_ = true;  // EIO: no process holds the terminal any more
            break;
        }
        return got;
    }

    bool reap(bool block) {
        if (status_) return true;
        int st = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &st, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r != pid_) return false;
        ExitStatus s;
        if (WIFEXITED(st)) {
            s.exited = true;
            s.code = WEXITSTATUS(st);
        } else if (WIFSIGNALED(st)) {
            s.signaled = true;
            s.signal = WTERMSIG(st);
        }
        status_ = s;
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::string out_;
    std::size_t cursor_ = 0;
    bool closed_ = false;
    std::optional<ExitStatus> status_;
};

}  // namespace vt::test
