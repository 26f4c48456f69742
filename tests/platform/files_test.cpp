// Report-file names and exclusive creation: nothing that exists is ever replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/interrupt.h"
#include "platform/console.h"
#include "platform/files.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
    std::string name, base, ext;
};

// Names the row when a case fails.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }

class StripExt : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StripExt, SplitsAtTheFirstDotOfTheLastComponent) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(stripext(c.name), std::make_pair(c.base, c.ext));
}

INSTANTIATE_TEST_SUITE_P(
    Names, StripExt,
    ::testing::Values(SplitCase{"plans.txt", "plans", ".txt"}, SplitCase{"a.b.txt", "a", ".b.txt"},
                      SplitCase{"report", "report", ""}, SplitCase{".log", "", ".log"},
                      SplitCase{"", "", ""}, SplitCase{"old.d/plan.txt", "old.d/plan", ".txt"},
                      SplitCase{"../out/p.txt", "../out/p", ".txt"},
                      SplitCase{"dir.x/noext", "dir.x/noext", ""},
                      SplitCase{"dir/.hidden", "dir/", ".hidden"}));

TEST(NumberedName, CountsFromTheWantedNameOnly) {
    EXPECT_EQ(numberedName("plans.txt", 0), "plans.txt");
    EXPECT_EQ(numberedName("plans.txt", 10), "plans(10).txt");
    EXPECT_EQ(numberedName("plans(1).txt", 1), "plans(1)(1).txt");
    EXPECT_EQ(numberedName("../out/p.txt", 1), "../out/p(1).txt");
    EXPECT_EQ(numberedName(".log", 1), "(1).log");
    EXPECT_EQ(numberedName("report", 2), "report(2)");
}

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vt_files_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& rel) const { return dir_ + "/" + rel; }
    void touch(const std::string& rel, const std::string& text = "old") const {
        std::ofstream(at(rel)) << text;
    }
    std::string contents(const std::string& rel) const {
        std::ifstream in(at(rel));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir_;
};

TEST_F(InTempDir, UniqfnameSkipsFilesDirectoriesAndDanglingLinks) {
    EXPECT_EQ(uniqfname(at("plans.txt")), at("plans.txt"));
    touch("plans.txt");
    touch("plans(1).txt");
    EXPECT_EQ(uniqfname(at("plans.txt")), at("plans(2).txt"));
    fs::create_directory(at("plans(2).txt"));
    ASSERT_EQ(::symlink("nowhere", at("plans(3).txt").c_str()), 0);
    EXPECT_EQ(uniqfname(at("plans.txt")), at("plans(4).txt"));
    EXPECT_FALSE(fs::exists(at("plans(4).txt"))) << "uniqfname creates nothing";
}

TEST_F(InTempDir, CreationNeverTouchesWhatExists) {
    touch("p.txt", "keep me");
    fs::create_directory(at("p(1).txt"));
    NewFile f = createUniqueFile(at("p.txt"));
    EXPECT_EQ(f.name, at("p(2).txt"));
    *f.stream << "line 1\n" << std::flush;
    EXPECT_EQ(contents("p(2).txt"), "line 1\n") << "flushed text is in the file";
    *f.stream << "line 2\n";
    f.stream.reset();
    EXPECT_EQ(contents("p(2).txt"), "line 1\nline 2\n") << "closing writes the rest";
    EXPECT_EQ(contents("p.txt"), "keep me");

    NewFile g = createUniqueFile(at("p.txt"));
    EXPECT_EQ(g.name, at("p(3).txt")) << "a file created meanwhile is skipped, not truncated";
    EXPECT_EQ(contents("p(2).txt"), "line 1\nline 2\n");
}

TEST_F(InTempDir, NumberGoesIntoTheLastComponentOnly) {
    fs::create_directory(at("old.d"));
    touch("old.d/plan.txt");
    NewFile f = createUniqueFile(at("old.d/plan.txt"));
    EXPECT_EQ(f.name, at("old.d/plan(1).txt"));
}

// A name that cannot name a new file: the line the user is shown, from the typed-name check and
// from the creation itself. `checked` is what unusableName says before anything is tried; `created`
// what createUniqueFile reports (or, with a leading "=", the name it creates).
struct NameCase {
    std::string label, name, checked, created;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class NameRules : public InTempDir, public ::testing::WithParamInterface<NameCase> {
protected:
    // "{d}" in a case stands for the scratch folder.
    std::string fill(const std::string& s) const {
        std::string r = s;
        for (auto at = r.find("{d}"); at != std::string::npos; at = r.find("{d}")) r.replace(at, 3, dir_);
        return r;
    }
};

TEST_P(NameRules, RefusedWithTheReasonOrCreatedWithoutTouchingWhatExists) {
    const NameCase& c = GetParam();
    if (::geteuid() == 0 && c.label == "read-only folder")
        GTEST_SKIP() << "a read-only folder does not stop root";
    touch("sub", "keep");
    touch("file.txt", "keep");
    touch(std::string(253, 'b'), "keep");
    fs::create_directory(at("dir"));
    fs::create_directory(at("ro"));
    fs::permissions(at("ro"), fs::perms::owner_read | fs::perms::owner_exec);

    const std::string name = fill(c.name);
    const auto checked = unusableName(name);
    EXPECT_EQ(checked.value_or("usable"), fill(c.checked));
    std::string outcome;
    try {
        outcome = "=" + createUniqueFile(name).name;
    } catch (const UnusableName& e) {
        outcome = e.what();
    }
    EXPECT_EQ(outcome, fill(c.created));
    fs::permissions(at("ro"), fs::perms::owner_all);
    EXPECT_EQ(contents("sub"), "keep");
    EXPECT_EQ(contents("file.txt"), "keep");
    EXPECT_TRUE(fs::is_empty(at("dir"))) << "nothing is made inside a folder named as the file";
}

const std::string kLong(300, 'a');
const std::string kLongB(253, 'b');  // 255 is the longest name

INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(
        NameCase{"new", "{d}/plan.txt", "usable", "={d}/plan.txt"},
        NameCase{"taken file", "{d}/file.txt", "usable", "={d}/file(1).txt"},
        // The system would see "sub" and every numbered candidate after the NUL: never free.
        NameCase{"NUL inside", std::string("{d}/sub\0.txt", 12), "{d}/sub^@.txt: a file name cannot hold a NUL byte (CTRL-@)",
                 "{d}/sub^@.txt: a file name cannot hold a NUL byte (CTRL-@)"},
        NameCase{"NUL alone", std::string("\0", 1), "^@: a file name cannot hold a NUL byte (CTRL-@)",
                 "^@: a file name cannot hold a NUL byte (CTRL-@)"},
        NameCase{"ends in slash", "{d}/dir/", "{d}/dir/: Is a directory", "{d}/dir/: Is a directory"},
        NameCase{"dot", "{d}/.", "{d}/.: Is a directory", "{d}/.: Is a directory"},
        NameCase{"dot-dot", "{d}/dir/..", "{d}/dir/..: Is a directory", "{d}/dir/..: Is a directory"},
        // A plain file's name with a slash names no folder: the true reason.
        NameCase{"file with slash", "{d}/file.txt/", "{d}/file.txt/: Not a directory", "{d}/file.txt/: Not a directory"},
        NameCase{"file with slash dot", "{d}/file.txt/.", "{d}/file.txt/.: Not a directory",
                 "{d}/file.txt/.: Not a directory"},
        NameCase{"missing folder with slash", "{d}/missing/", "{d}/missing/: Is a directory", "{d}/missing/: Is a directory"},
        // A typed name that is a folder is refused; the default numbers past one.
        NameCase{"existing folder", "{d}/dir", "{d}/dir: Is a directory", "={d}/dir(1)"},
        NameCase{"missing folder", "{d}/missing/x.txt", "usable", "{d}/missing/x.txt: No such file or directory"},
        NameCase{"file as folder", "{d}/file.txt/x", "usable", "{d}/file.txt/x: Not a directory"},
        NameCase{"too long", "{d}/" + kLong, "usable", "{d}/" + kLong + ": File name too long"},
        // Free as typed would be too long only once numbered: the candidate is named.
        NameCase{"too long once numbered", "{d}/" + kLongB, "usable", "{d}/" + kLongB + "(1): File name too long"},
        NameCase{"read-only folder", "{d}/ro/x.txt", "usable", "{d}/ro/x.txt: Permission denied"}));

TEST_F(InTempDir, NumberingGivesUpAfterItsBound) {
    touch("p.txt");
    for (std::uint64_t n = 1; n <= kMaxNumberedName; ++n) touch(numberedName("p.txt", n));
    EXPECT_EQ(uniqfname(at("p.txt")), at("p(9999).txt")) << "the last candidate, for the creation to report";
    try {
        createUniqueFile(at("p.txt"));
        FAIL() << "created a file past the bound";
    } catch (const UnusableName& e) {
        EXPECT_EQ(std::string(e.what()), at("p.txt") + ": every numbered name up to " + at("p(9999).txt") + " is taken");
    }
    fs::remove(at("p(5000).txt"));
    EXPECT_EQ(createUniqueFile(at("p.txt")).name, at("p(5000).txt"));
}

TEST_F(InTempDir, NumberingTakesCtrlC) {
    touch("p.txt");
    touch("p(1).txt");
    test_hooks::interruptAtPoll(2);
    EXPECT_THROW(createUniqueFile(at("p.txt")), UserInterrupt);
    test_hooks::interruptAtPoll(0);
    EXPECT_FALSE(fs::exists(at("p(2).txt")));
}

// The question shared by the report files: an unusable answer is shown with its reason and the
// same question comes again, until a file is made.
TEST_F(InTempDir, AnUnusableAnswerIsReportedAndTheQuestionAskedAgain) {
    touch("veltrane.txt", "keep");
    fs::create_directory(at("dir"));
    const std::string answers[] = {at("dir") + "/", at("dir"), std::string("x\0y", 3), at("missing/x.txt"), ""};
    std::string typed;
    for (const std::string& a : answers) typed += a + "\n";
    ScriptedInput in(typed);
    std::ostringstream out;
    NewFile f = askNewFile("lead (", at("veltrane.txt"), out, in);
    const std::string q = "lead (" + at("veltrane(1).txt") + ": enter new name; or newline to retain)? ";
    EXPECT_EQ(out.str(), q + at("dir") + "/: Is a directory\n" + q + at("dir") + ": Is a directory\n" + q +
                             "x^@y: a file name cannot hold a NUL byte (CTRL-@)\n" + q + at("missing/x.txt") +
                             ": No such file or directory\n" + q);
    EXPECT_EQ(f.name, at("veltrane(1).txt"));
    EXPECT_EQ(in.remaining(), "");
    EXPECT_EQ(contents("veltrane.txt"), "keep");
    EXPECT_TRUE(fs::is_empty(at("dir")));
}

// ---- a report file whose writes fail ---------------------------------------------------------

// Runs body in a forked child whose files may grow to `limit` bytes (a write beyond fails with
// "File too large"); returns what the body returned, or -1 when it ended otherwise.
int underFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        int code = 98;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Writes the records (each flushed) into a new file; 0 when a flush fails with the file's
// "write: File too large", 1 when all were written, 2 on any other outcome.
int writeRecords(const std::string& name, const std::vector<std::string>& records) {
    NewFile f = createUniqueFile(name);
    try {
        for (const std::string& r : records) *f.stream << r << std::flush;
    } catch (const IoFailure& e) {
        return std::string(e.what()) == name + ": write: File too large" ? 0 : 2;
    }
    return 1;
}

// A record cut short by a failed write is taken out again: the file ends with the last record
// written whole, also when the record is longer than the stream's buffer and went out in parts.
TEST_F(InTempDir, AFailedWriteLeavesOnlyWholeRecords) {
    struct Case {
        const char* label;
        std::vector<std::string> records;
        std::string kept;
        rlim_t limit;  // the kept records and part of the next fit
    };
    const std::string header = "header line\n";
    const std::string longRecord = std::string(6000, 'r') + "\n";  // over the 4096-byte buffer
    for (const Case& c :
         {Case{"the second record torn", {header, std::string(200, 'a') + "\n"}, header, header.size() + 100},
          Case{"a long record torn after a part went out", {header, longRecord}, header, header.size() + 5000},
          Case{"the third record torn", {header, "two\n", std::string(5000, 'c')}, header + "two\n", 4120}}) {
        SCOPED_TRACE(c.label);
        fs::remove(at("r.txt"));
        EXPECT_EQ(underFileSizeLimit(c.limit, [&] { return writeRecords(at("r.txt"), c.records); }), 0);
        EXPECT_EQ(contents("r.txt"), c.kept);
    }
}

// A file that could not take even its first record is removed; one made under the same name by
// someone else in the meantime is left alone.
TEST_F(InTempDir, AFileWithoutAWholeRecordIsRemoved) {
    EXPECT_EQ(underFileSizeLimit(5, [&] { return writeRecords(at("r.txt"), {"header line\n"}); }), 0);
    EXPECT_FALSE(fs::exists(at("r.txt")));
    EXPECT_EQ(underFileSizeLimit(5, [&] {
                  NewFile f = createUniqueFile(at("r.txt"));
                  fs::rename(at("r.txt"), at("moved.txt"));
                  std::ofstream(at("r.txt")) << "new";  // within the limit
                  try {
                      *f.stream << "header line\n" << std::flush;
                  } catch (const IoFailure&) {
                      return 0;
                  }
                  return 1;
              }),
              0);
    EXPECT_EQ(contents("r.txt"), "new");
    EXPECT_EQ(contents("moved.txt"), "");
}

}  // namespace
}  // namespace vt
