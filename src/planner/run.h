#pragma once
// The planning run: from the chosen configuration to the presented plan forest.
//
// smplansH derives the run's values (prior study, the required courses, the run's parameters
// record, the duration bound, the commitments and the two course pools), writes the debug dump
// in debug runs, refuses a configuration with problems, and otherwise writes the duration bound
// and presents a plan forest: by count or listing in debug runs, else through the navigator.
// Every derived value is computed when first needed and at most once per run; plans are
// generated only as far as the presentation walks them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/elements.h"
#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/symtab.h"
#include "core/seq.h"
#include "planner/phases.h"
#include "planner/plant.h"
#include "planner/setcount.h"
#include "planner/studyterms.h"
#include "platform/console.h"

namespace vt {

// The eleven inputs of a planning run, in call order.
struct PlanRunInputs {
    HP baseHP;                                          // the pass's parameters record
    OptionSet opts;
    Symtree symtab;
    std::vector<std::vector<SchName>> choiceSemNames;  // the #courses lines, one per study term
    Courses priorCourses;                               // the #priors courses, in order
    Courses priorBlocks;                                // one BlockC per #block entry
    std::string schemaText;                             // the configuration's report text
    PrintFile printFile;
    When start;
    std::vector<std::string> somewhereNames;
    std::vector<SchName> nowhereNames;
};

// The plan navigator's entry: (valid-only flag, the run's parameters record, symbol table,
// options, prior study, the endless term sequence, the plan forest, the configuration's report
// text, the report-file state) -> (outcome, report-file state).
using Dplants = std::function<std::pair<DPX, PrintFile>(bool, HPRef, const Symtree&, OptionSet, const Courses&,
                                                        Seq<When>, Plants, const std::string&, PrintFile)>;
// The plan-tree printer of the listing mode: (output, valid-only flag, the course lists of the
// terms above, options, tree).
using Dplanc = std::function<void(std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&)>;

class LevelSearch;
// Makes the faster search a run validates with (validate.h), fresh for each run: its answers are
// the plain search's. A run without one validates with the plain search.
using SearchMaker = std::function<std::shared_ptr<LevelSearch>()>;

// Where a planning run writes and reads, the navigator operations it hands plans to, and the
// search it validates with.
struct RunConsole {
    std::ostream& out;
    std::ostream& err;
    Input& in;
    Dplants dplants;
    Dplanc dplanc;
    SearchMaker search{};
};

// The completion of a course list with the successors of its members, pass after pass, each
// course once, until a pass adds nothing.
Courses closeUnder(const std::function<const Courses&(const Course&)>& f, const Courses& xs);

// The derived values of one planning run. Each accessor computes its value on first use and
// keeps it; a computation that fails keeps nothing, so asking again fails again.
class PlanRun {
public:
    // search: what validPlants validates with (none: the plain search).
    explicit PlanRun(PlanRunInputs in, SearchMaker search = {});
    PlanRun(const PlanRun&) = delete;
    PlanRun& operator=(const PlanRun&) = delete;

    const PlanRunInputs& inputs() const { return in_; }
    const OptionSet& opts() const { return in_.opts; }

    // Prior study.
    const Courses& blockBasis() const;
    const Courses& rulePriors() const;   // the prior courses in no block, then the blocks
    const Courses& actualPriors() const; // the prior courses and the block basis courses
    std::int64_t priorCredit() const;
    const Sofars& priorSofars() const;

    // The configuration's elements resolved, and the required courses.
    const ChoiceSems& choiceSems() const;
    const std::vector<CourseOrTest>& nowheres() const;
    const Courses& somewheres() const;
    // The pass's record with the "#somewheres" set limit appended.
    const HPRef& runParams() const;

    // The duration bound.
    std::int64_t nullAllowance() const;
    std::int64_t creditOffset() const;
    std::int64_t creditToPlan() const;
    std::int64_t maxDuration() const;

    // Commitments.
    const std::vector<Courses>& choiceSemsCourses() const;
    const Courses& choiceCourses() const;
    const Courses& prioSomewheres() const;
    const Courses& secoSomewheres() const;
    const Courses& priorChoiceCourses() const;  // prior study, then the choice courses
    const Courses& fixedCourses() const;        // those, then the required courses
    const Courses& commitments() const;
    const Courses& gen1Commitments() const;
    const Courses& ruleCommitments() const;
    const Sofars& ruleSofars() const;

    // The course pools and the exclusion tests.
    const Courses& openverse() const;
    const Courses& priorityPart() const;
    const Courses& secondaryPart() const;
    const Courses& prioverse() const;
    const Courses& secoverse() const;
    bool nowherepred(const Course& c) const;
    bool elemsNowhere(const Courses& cs) const;
    const std::string& somewhereclash() const;

    // The plan forests.
    const PPlants& phase1Plants() const;
    const PPlants& partialPlants() const;     // trimmed with Longests and PowerUser both set
    const Plants& convertedPartials() const;  // the partial plans as plan trees
    const Plants& phase2Plants() const;
    const Plants& validPlants() const;
    // The endless study-term sequence from the start term.
    Seq<When> terms() const;

    // Every record a term of a plan can take, each once: both pools, the prescribed and required
    // courses, the prescribed NULL pseudo-courses that are priorities, and the follow-on courses
    // of all of them.
    const Courses& candidates() const;
    // The search the run validates with (made and told of the run once; none: the plain search).
    const std::shared_ptr<LevelSearch>& search() const;
    // Whether that search proves that no valid plan exists at all: then it has nothing to find.
    bool provedNoValidPlan() const;

private:
    template <class T>
    using Memo = std::optional<T>;
    template <class T, class F>
    const T& memo(Memo<T>& slot, F compute) const {
        if (!slot) slot.emplace(compute());
        return *slot;
    }

    PlanRunInputs in_;
    SearchMaker search_;
    mutable Memo<Courses> blockBasis_, rulePriors_, actualPriors_, somewheres_, choiceCourses_, prioSomewheres_,
        secoSomewheres_, priorChoiceCourses_, fixedCourses_, commitments_, gen1Commitments_, ruleCommitments_,
        openverse_, priorityPart_, secondaryPart_, prioverse_, secoverse_;
    mutable Memo<std::int64_t> priorCredit_, nullAllowance_, maxDuration_;
    mutable Memo<Sofars> priorSofars_, ruleSofars_;
    mutable Memo<ChoiceSems> choiceSems_;
    mutable Memo<std::vector<CourseOrTest>> nowheres_;
    mutable Memo<HPRef> runParams_;
    mutable Memo<std::vector<Courses>> choiceSemsCourses_;
    mutable Memo<std::string> somewhereclash_;
    mutable Memo<PPlants> phase1_, partial_;
    mutable Memo<Plants> converted_, phase2_, valid_;
    mutable Memo<Courses> candidates_;
    mutable Memo<std::shared_ptr<LevelSearch>> searchMade_;
    mutable Memo<bool> none_;
};

// The debug dump: one labelled line of course names per value.
void debugDump(std::ostream& out, const PlanRun& run);

// The planning run.
std::pair<DPX, PrintFile> smplansH(HP baseHP, OptionSet opts, Symtree symtab,
                                   std::vector<std::vector<SchName>> choiceSemNames, Courses priorCourses,
                                   Courses priorBlocks, std::string schemaText, PrintFile printFile, When start,
                                   std::vector<std::string> somewhereNames, std::vector<SchName> nowhereNames,
                                   const RunConsole& console);

// The planning run over inputs already gathered (what smplansH does).
std::pair<DPX, PrintFile> runPlanning(PlanRunInputs inputs, const RunConsole& console);

}  // namespace vt
