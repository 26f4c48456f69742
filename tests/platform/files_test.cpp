// Report-file names and exclusive creation: nothing that exists is ever replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "core/failure.h"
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

TEST_F(InTempDir, UncreatableNameIsAnIoFailureNamingFileAndReason) {
    std::string wanted = at("missing/plan.txt");
    try {
        createUniqueFile(wanted);
        FAIL() << "created a file in a missing folder";
    } catch (const IoFailure& e) {
        EXPECT_EQ(std::string(e.what()), wanted + ": create: No such file or directory");
    }
}

}  // namespace
}  // namespace vt
