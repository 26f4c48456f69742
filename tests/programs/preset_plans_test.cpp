// End to end: the planning run over the built-in edition hands the navigator, for every preset
// configuration, a plan forest whose first plan is complete and valid.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/printfile.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "platform/console.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

const SchemaDef& preset(const std::string& name) {
    for (const SchemaDef& s : vekSchemata())
        if (s.schname == name) return s;
    throw std::runtime_error("no preset " + name);
}

// The preset with its ancestors' prior study and required courses, ancestors first.
struct Resolved {
    std::vector<std::string> priors;
    std::vector<std::string> somewhere;
};
Resolved resolve(const std::string& name) {
    const SchemaDef& s = preset(name);
    Resolved r = s.sschname ? resolve(*s.sschname) : Resolved{};
    r.priors.insert(r.priors.end(), s.schpriors.begin(), s.schpriors.end());
    r.somewhere.insert(r.somewhere.end(), s.schsomewhere.begin(), s.schsomewhere.end());
    return r;
}

struct FirstPlan {
    bool reached = false;   // the walk ended at a complete plan
    bool flagged = false;   // its validity flag
    Courses courses;        // the plan's courses, term by term
    std::vector<std::string> trouble;
};

// The navigator's way to the first plan it shows: at each level the first plan node whose flag
// says a valid complete plan continues from it, down to the end node.
FirstPlan walkFirst(const Plants& forest) {
    FirstPlan fp;
    Plants level = forest;
    for (int depth = 0; depth < 64; ++depth) {
        bool descended = false;
        for (Plants s = level; !s.isEmpty(); s = s.tail()) {
            const Plant& p = s.head();
            if (isEndPlant(p)) {
                fp.reached = true;
                fp.flagged = eflag(p);
                return fp;
            }
            if (!isPlant(p) || !pflag(p)) continue;
            const Courses& cs = pcourses(p);
            fp.courses.insert(fp.courses.end(), cs.begin(), cs.end());
            level = pkids(p);
            descended = true;
            break;
        }
        if (!descended) {
            fp.trouble.push_back("no flagged node at depth " + std::to_string(depth));
            return fp;
        }
    }
    fp.trouble.push_back("too deep");
    return fp;
}

void expectFirstPlanValid(const std::string& name) {
    Resolved r = resolve(name);
    Courses priors;
    for (const std::string& n : r.priors) priors.push_back(lkustc(n, vekSymtab()));

    std::ostringstream out, err;
    ScriptedInput in("");
    auto seen = std::make_shared<FirstPlan>();
    auto called = std::make_shared<bool>(false);
    Dplants nav = [seen, called](bool, HPRef, const Symtree&, OptionSet, const Courses&, Seq<When>, Plants forest,
                                 const std::string&, PrintFile pf) -> std::pair<DPX, PrintFile> {
        *called = true;
        *seen = walkFirst(forest);
        return {DPX::Dok, pf};
    };
    Dplanc listing = [](std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&) {};
    RunConsole console{out, err, in, nav, listing};

    auto result = smplansH(vekParams(), OptionSet{}, vekSymtab(), {}, priors, {}, "", PrintFile::unopened("plans"),
                           When{"s1", 2024}, r.somewhere, {}, console);
    EXPECT_EQ(result.first, DPX::Dok) << out.str();
    ASSERT_TRUE(*called) << out.str();
    ASSERT_TRUE(seen->reached) << (seen->trouble.empty() ? "" : seen->trouble.front()) << out.str();
    EXPECT_TRUE(seen->flagged);

    Courses whole = priors;
    whole.insert(whole.end(), seen->courses.begin(), seen->courses.end());
    EXPECT_TRUE(vekParams().valid(whole));
    for (const std::string& n : r.somewhere) {
        bool found = false;
        for (const Course& c : seen->courses) found = found || c->nameof == n;
        EXPECT_TRUE(found) << n;
    }
}

class PresetPlans : public ::testing::TestWithParam<std::string> {};
TEST_P(PresetPlans, FirstPlanIsCompleteAndValid) { expectFirstPlanValid(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Edition, PresetPlans, ::testing::Values("mathsB", "mathsBonly", "mathsBC", "CS"));

}  // namespace
}  // namespace vt
