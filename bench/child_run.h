#pragma once
// A measurement in a process of its own: its memory and its leftovers die with it, and one that
// runs past its budget is stopped (SIGALRM) and reported as unfinished instead of holding up the
// rest. The child sends back its figures (a plain struct) and the time the measurement took.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace vt::bench {

template <class Figures>
struct ChildOutcome {
    bool finished = false;
    double seconds = 0;
    double cpuMs = 0;   // the child's processor time, set-up included: steadier on a busy machine
    double peakMB = 0;  // the child's peak resident memory
    Figures figures{};
};

template <class Figures>
ChildOutcome<Figures> inChild(double seconds, const std::function<Figures()>& measure) {
    struct Message {
        Figures f;
        double took;
    };
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(static_cast<unsigned>(std::ceil(seconds)));
        auto t0 = std::chrono::steady_clock::now();
        Message msg{measure(), 0};
        msg.took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (write(fds[1], &msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Message msg{};
    bool got = read(fds[0], &msg, sizeof msg) == static_cast<ssize_t>(sizeof msg);
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    ChildOutcome<Figures> out;
    out.finished = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.seconds = msg.took;
    out.figures = msg.f;
    out.cpuMs = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    out.peakMB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    return out;
}

}  // namespace vt::bench
