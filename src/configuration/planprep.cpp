/*
 * Builds the values for one planning run. mksetlim turns one credit limit into the parameters'
 * form, planrunHP merges limits and priorities into a copy of the pass's record, and planrunInputs
 * joins that record with the looked-up priors and blocks. The caller's record is left unchanged.
 */
#include "configuration/planprep.h"

#include "catalogue/elements.h"
#include "planner/rules.h"

namespace vt {
namespace {

// Two priority entries are the same when both are equal courses or both are sets of one name;
// pseudo-courses equal nothing, so each of them stays.
bool samePriority(const CourseOrSet& a, const CourseOrSet& b) {
    // Past this test both entries are of one kind, so asking a alone is enough to choose the
    // accessor for both.
    if (a.isCourse() != b.isCourse()) return false;
    return a.isCourse() ? eqCourse(a.course(), b.course()) : a.set().first == b.set().first;
}

void addPriority(std::vector<CourseOrSet>& out, CourseOrSet entry) {
    for (const CourseOrSet& p : out)
        if (samePriority(p, entry)) return;
    out.push_back(std::move(entry));
}

}  // namespace

SetLimit mksetlim(const Symtree& table, const SchemaTotal& total) {
    return SetLimit{total.totset, lkustp(total.totset, table), total.totatleast, total.totatmost.value_or(kNoUpperLimit)};
}

HP planrunHP(const Symtree& table, const HP& passHP, const SchemaDef& schema) {
    HP hp = passHP;
    std::vector<SetLimit> limits;
    limits.reserve(schema.schtotals.size());
    for (const SchemaTotal& t : schema.schtotals) limits.push_back(mksetlim(table, t));
    hp.setlims = xupdate(limits, passHP.setlims);

    std::vector<CourseOrSet> prios;
    // The order of these three loops decides which place an entry keeps: for ordinary courses,
    // priorities A, B, must-haves B, C and configuration priorities C, D give A, B, C, D.
    for (const CourseOrSet& p : passHP.priorities) addPriority(prios, p);
    for (const Course& c : passHP.musthaves) addPriority(prios, CourseOrSet{c});
    for (const SchName& e : schema.schpriority) addPriority(prios, prelkust(e, table));
    hp.priorities = std::move(prios);
    return hp;
}

PlanRunInputs planrunInputs(const Symtree& table, OptionSet opts, const HP& passHP, When start, PrintFile printFile,
                            const SchemaDef& schema, std::string reportText) {
    Courses priors;
    priors.reserve(schema.schpriors.size());
    // One entry for each name, in the configuration's order; a name given twice stays twice.
    for (const std::string& n : schema.schpriors) priors.push_back(lkustc(n, table));
    Courses blocks;
    blocks.reserve(schema.schblocks.size());
    for (const SchemaBlock& b : schema.schblocks) blocks.push_back(mkblockc(table, b));
    // The values are matched by position, so a change to the order in PlanRunInputs must be
    // repeated here.
    return PlanRunInputs{planrunHP(table, passHP, schema),
                         opts,
                         table,
                         schema.schcourses,
                         std::move(priors),
                         std::move(blocks),
                         std::move(reportText),
                         std::move(printFile),
                         std::move(start),
                         schema.schsomewhere,
                         schema.schnowhere};
}

}  // namespace vt
