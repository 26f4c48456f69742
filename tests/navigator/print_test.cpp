// Printing plans to the study-plan report file: the question, the headers and the records.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/failure.h"
#include "navigator/nav_fixture.h"
#include "navigator/reportfile.h"

namespace vt::navtest {
namespace {

// Drives the navigator's f key through Harness::walk and compares both the screen text and the
// report file. The first print asks for a name, opens the file and writes a header. The PrintFile
// that the walk returns carries the open file on, so later prints append to it without a question.
// The remaining tests cover name clashes, a name that cannot be created, input that ends early,
// and the record written at a final-term node.
const std::string kRule = "==========================================";

Plants forestAB(std::vector<Plant> finals) { return row({mid({"A", "B"}, row(std::move(finals)))}); }

// The file header with its time stamp replaced by <time>.
std::string withoutTime(const std::string& text) {
    // The optional fraction must end in a nonzero digit: .25 is matched, but .250 is not, and then
    // the stamp stays in the text and the comparison fails.
    static const std::regex stamp(R"(\n\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d*[1-9])? [^\n]+\n)");
    // Replacing just the first stamp means that a second one in the file would show up in the
    // comparison.
    return std::regex_replace(text, stamp, "\n<time>\n", std::regex_constants::format_first_only);
}

TEST(Print, FirstPrintAsksForTheNameAndWritesTheHeader) {
    TmpDir dir;
    Harness h;
    // The newline answers the name question and keeps the default. The second f is followed
    // directly by q because an open file raises no question.
    auto [outcome, pf] = h.walk(forestAB({fin({"C"})}), false, "f\nfq", PrintFile::unopened(dir.at("plans")));
    const std::string name = dir.at("plans.txt");
    const std::string term = "\n\n2020/s1: [A] [B] = #4\n[more below]\n\n";
    EXPECT_EQ(h.text(), term + "Next? ... replace default study plan report file name (" + name +
                            ": enter new name; or newline to retain)? printing plan to " + name + " ...... done" + term +
                            "Next? ... printing plan to " + name + " ...... done" + term + "Next? ... quit ...");
    // Terms remain below A and B, so the record closes with Incomplete where the screen says [more
    // below].
    const std::string record = "-----\nPlan:\n-----\n2020/s1: [A] [B] = #4\nIncomplete\n\n";
    EXPECT_EQ(withoutTime(dir.read("plans.txt")),
              "Saving study plan reports to: " + name + "\n<time>\n\n" + kRule + "\nCONFIG TEXT\n" + record + record);
    ASSERT_TRUE(pf.isOpen());
    EXPECT_EQ(pf.openState().name, name);
    EXPECT_TRUE(pf.openState().headerWritten);
}

TEST(Print, ALaterPlanningRunAddsASectionHeaderWithoutAQuestion) {
    TmpDir dir;
    Harness h;
    auto [o1, pf] = h.walk(forestAB({fin({"C"})}), false, "f\nq", PrintFile::unopened(dir.at("plans")));
    ASSERT_TRUE(pf.isOpen());
    // Passing false with the same name and file makes the next print write a section header again,
    // which is the rule and the config text without the opening lines that name the file.
    PrintFile next = PrintFile::open(pf.openState().name, pf.openState().file, false);
    Harness again;
    again.cfgtext = "OTHER CONFIG";
    again.walk(forestAB({fin({"C"})}), false, "fq", next);
    EXPECT_EQ(again.text().find("replace default"), std::string::npos);
    EXPECT_NE(dir.read("plans.txt").find("Incomplete\n\n" + kRule + "\nOTHER CONFIG\n-----\nPlan:\n"),
              std::string::npos)
        << dir.read("plans.txt");
}

TEST(Print, AnAnsweredNameIsNeverOverwritten) {
    TmpDir dir;
    { std::ofstream(dir.at("mine.out.txt")) << "keep"; }
    Harness h;
    auto [o, pf] = h.walk(forestAB({fin({"C"})}), false, "f" + dir.at("mine.out.txt") + "\nq",
                          PrintFile::unopened(dir.at("plans")));
    // The number goes before the first dot of the file name, giving mine(1).out.txt and not
    // mine.out(1).txt.
    EXPECT_EQ(pf.openState().name, dir.at("mine(1).out.txt"));
    EXPECT_EQ(dir.read("mine.out.txt"), "keep");
    EXPECT_NE(h.text().find("printing plan to " + dir.at("mine(1).out.txt") + " ..."), std::string::npos);
}

TEST(Print, TheDefaultOfferedIsAlreadyFree) {
    TmpDir dir;
    { std::ofstream(dir.at("plans.txt")) << "old"; }
    Harness h;
    // The clash is settled before the question is asked, so a bare newline already gets the free
    // name.
    auto [o, pf] = h.walk(forestAB({fin({"C"})}), false, "f\nq", PrintFile::unopened(dir.at("plans")));
    EXPECT_NE(h.text().find("(" + dir.at("plans(1).txt") + ": enter new name"), std::string::npos);
    EXPECT_EQ(pf.openState().name, dir.at("plans(1).txt"));
    EXPECT_EQ(dir.read("plans.txt"), "old");
}

TEST(Print, ANameThatCannotBeCreatedIsReportedAndAskedAgainAndThePrintGoesOn) {
    TmpDir dir;
    Harness h;
    const std::string missing = dir.at("no/such.txt");
    // The first answer names a file in a directory that does not exist. The empty second answer
    // accepts the default, and the pending print completes without another f.
    auto [o, pf] = h.walk(forestAB({fin({"C"})}), false, "f" + missing + "\n\nq", PrintFile::unopened(dir.at("plans")));
    const std::string question = "replace default study plan report file name (" + dir.at("plans.txt") +
                                 ": enter new name; or newline to retain)? ";
    EXPECT_NE(h.text().find("Next? ... " + question + missing + ": No such file or directory\n" + question +
                            "printing plan to " + dir.at("plans.txt") + " ...... done"),
              std::string::npos)
        << h.text();
    ASSERT_TRUE(pf.isOpen());
    EXPECT_EQ(pf.openState().name, dir.at("plans.txt"));
    EXPECT_NE(dir.read("plans.txt").find("Plan:\n-----\n2020/s1: [A] [B] = #4\nIncomplete\n"), std::string::npos);
}

TEST(Print, EndOfInputAtTheAskedAgainQuestionStillStops) {
    TmpDir dir;
    Harness h;
    // The script ends right after the bad name, so the repeated question has no line to read and
    // must throw instead of asking again.
    EXPECT_THROW(h.walk(forestAB({fin({"C"})}), false, "f" + dir.at("no/such.txt") + "\n", PrintFile::unopened("plans")),
                 IoFailure);
}

TEST(Print, FinalNodeWritesTheWholePlanWithItsTotals) {
    TmpDir dir;
    Harness h;
    h.opts = OptionSet{Options::Debug};
    auto [o, pf] = h.walk(forestAB({fin({"C"}, true, "note")}), false, "2f\nq", PrintFile::unopened(dir.at("p")));
    std::string file = dir.read("p.txt");
    // The 2 key moves down to C, so the record holds both terms. The #10 is the total that fin
    // gives its end node, not the sum of 4 and 2.
    EXPECT_NE(file.find("CONFIG TEXT\nnote\n-----\nPlan:\n-----\n2020/s1: [A] [B] = #4\n2020/s2: [C] = #2\n\nComplete: "
                        "#10 total (incl. any prior study)\nfrom course/unit sets:\n... core: #2 [C]\n\n"),
              std::string::npos)
        << file;
    EXPECT_NE(h.text().find("... done\nmessage: note\n"), std::string::npos) << "the node is shown again";
}

TEST(Print, FinalNodeWithoutAValidPlanSaysInvalid) {
    TmpDir dir;
    Harness h;
    // The end node is flagged valid and its parent is not, so the expected Invalid shows that the
    // parent's flag decides.
    Plant end = mkEndPlant(Lazy<bool>(true), 6, Lazy<SetTriples>(SetTriples{}));
    Plant c = mkPlant(Lazy<bool>(false), Lazy<std::string>(std::string("m")), coursesOf({"C"}), row({end}));
    h.walk(row({c}), false, "f\nq", PrintFile::unopened(dir.at("p")));
    EXPECT_NE(dir.read("p.txt").find("CONFIG TEXT\n-----\nPlan:\n-----\n2020/s1: [C] = #2\nInvalid: #6 total (incl. any "
                                     "prior study)\n\n"),
              std::string::npos)
        << dir.read("p.txt");
}

TEST(Print, EndOfInputAtTheQuestionIsAnInputFailure) {
    TmpDir dir;
    Harness h;
    EXPECT_THROW(h.walk(forestAB({fin({"C"})}), false, "f", PrintFile::unopened(dir.at("p"))), IoFailure);
    // The input ends before a name is given, and no file may be created until there is an answer.
    EXPECT_FALSE(std::filesystem::exists(dir.at("p.txt")));
}

}  // namespace
}  // namespace vt::navtest
