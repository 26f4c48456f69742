// The priority courses of the built-in degree program are closed under their requisites: every
// course that a clause of a priority course names is a priority course too, except where the
// clause names courses that no plan can hold and that count only as prior study. The first
// planning phase places priority courses from priority courses alone, so a plannable course
// outside the priorities in such a clause would leave the first phase without any plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planner/rules.h"
#include "preset_run.h"

namespace vt {
namespace {

// One line per clause of a priority course that names a course outside the priority courses:
// the course's key, then the before-items and the co-items outside them.
std::vector<std::string> closureIssues(const HP& hp) {
    Courses prio;
    for (const Course& c : hp.universe)
        if (priopred(hp, c)) prio.push_back(c);
    auto outside = [&](const std::vector<PCitem>& items) {
        std::string text;
        for (const PCitem& i : items)
            if (i.isNamed() && !elemCourse(i.named(), prio)) text += (text.empty() ? "" : ",") + i.named()->nameof;
        return text;
    };
    std::vector<std::string> issues;
    for (const Course& c : prio)
        for (const PC& pc : pcs(c)) {
            std::string pre = outside(pc.pre), co = outside(pc.comp);
            if (!pre.empty() || !co.empty()) issues.push_back(c->nameof + " pre [" + pre + "] co [" + co + "]");
        }
    return issues;
}

TEST(EditionData, PriorityCoursesClosedUnderTheirRequisites) {
    // The bridging course for MathsC asks for MathsB or MathsB's own bridging course: neither is
    // plannable, so each holds only as prior study (every preset records MathsB).
    const std::string bridge = vekCourse(83)->nameof;
    const std::vector<std::string> expected = {bridge + " pre [MathsB] co []",
                                               bridge + " pre [" + vekCourse(82)->nameof + "] co []"};
    for (int n : {121, 82}) EXPECT_FALSE(elemCourse(vekCourse(n), vekUniverse())) << n;

    EXPECT_EQ(closureIssues(vekParams()), expected) << "the edition's record";
    for (const std::string& name : presets::names())
        EXPECT_EQ(closureIssues(presets::prepare(name, When{"s1", 2024}).baseHP), expected)
            << "the planning run's record for " << name;
}

}  // namespace
}  // namespace vt
