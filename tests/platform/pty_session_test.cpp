// The pseudo-terminal session as the black-box tests use it: a program started by path with
// arguments, a working directory and environment, driven by keys, and never left hanging.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "blackbox/pty_session.h"

namespace vt {
namespace {

using test::PtySession;
using Millis = std::chrono::milliseconds;

// With sh -c, the first argument after the command string becomes $0, which is why "first" shows
// up as arg. stty size prints rows before columns, so 30, 100 means 30 rows of 100 columns.
TEST(PtySessionProgram, RunsWithArgumentsDirectoryEnvironmentAndTerminalSize) {
    PtySession s("/bin/sh",
                 {"-c", "echo \"arg:$0 dir:$(pwd) env:$VT_PROBE size:$(stty size)\"; read x; echo \"got:$x\"; exit 7",
                  "first"},
                 "/", {"VT_PROBE=on"}, 30, 100);
    // The shell writes a bare newline; the terminal's output processing turns it into \r\n.
    ASSERT_TRUE(s.waitFor("arg:first dir:/ env:on size:30 100\r\n")) << s.output();
    s.write("typed line\n");
    // The terminal may echo the typed text too, so the "got:" prefix is what proves that the
    // program read the line.
    EXPECT_TRUE(s.waitFor("got:typed line")) << s.output();
    EXPECT_TRUE(s.wait().exitedWith(7));
}

TEST(PtySessionProgram, CtrlCReachesTheProgramBothWays) {
    for (bool typed : {true, false}) {
        // "ready" is printed after the trap is set, so waiting for it keeps the interrupt from
        // arriving before its handler. A shell runs a trap only once its foreground command ends,
        // hence the short sleeps.
        PtySession s("/bin/sh", {"-c", "trap 'echo caught; exit 3' INT; echo ready; while :; do sleep 0.05; done"}, "");
        ASSERT_TRUE(s.waitFor("ready"));
        if (typed)
            s.sendCtrlC();
        else
            s.sendSigint();
        EXPECT_TRUE(s.waitFor("caught")) << (typed ? "typed: " : "signal: ") << s.output();
        EXPECT_TRUE(s.wait().exitedWith(3));
    }
}

TEST(PtySessionProgram, NeverHangs) {
    PtySession s("/bin/sh", {"-c", "echo started; exec sleep 60"}, "");
    EXPECT_FALSE(s.waitFor("never printed", Millis(200)));
    EXPECT_TRUE(s.waitFor("started")) << "a failed wait leaves the cursor where it was";
    auto t0 = std::chrono::steady_clock::now();
    test::ExitStatus st = s.wait(Millis(300));
    EXPECT_TRUE(st.timedOut) << st.describe();
    // The limit lies far below the 60 seconds of the sleep, so it tells a wait that gave up from
    // one that sat the program out.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(s.running());
}

TEST(PtySessionProgram, DestroyingTheSessionKillsTheProgram) {
    pid_t pid;
    {
        PtySession s("/bin/sh", {"-c", "echo up; exec sleep 60"}, "");
        ASSERT_TRUE(s.waitFor("up"));
        pid = s.pid();
    }
    // Signal 0 delivers nothing and only checks that the process exists. An unreaped child still
    // counts as existing, so ESRCH shows it was also waited for.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(PtySessionProgram, AProgramThatCannotStartEndsWith127) {
    PtySession s("/nonexistent/program", {}, "");
    // A failed start does not throw here: it shows as exit status 127, with the reason in the
    // session's output.
    EXPECT_TRUE(s.wait().exitedWith(127));
    EXPECT_NE(s.output().find("cannot run /nonexistent/program"), std::string::npos) << s.output();
}

TEST(PtySessionProgram, OutputWrittenJustBeforeTheEndIsCollected) {
    PtySession s("/bin/sh", {"-c", "i=0; while [ $i -lt 300 ]; do echo line$i; i=$((i+1)); done"}, "");
    EXPECT_TRUE(s.wait().exitedWith(0));
    EXPECT_NE(s.output().find("line299\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vt
