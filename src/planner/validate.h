#pragma once
// Validation of the final plan forest, computed on demand.
//
// A validated node's flag, message and children are three separate lazy values: looking at a
// node's courses validates nothing below it, asking for its flag searches (depth first) for one
// complete valid plan below it. An interrupted search leaves nothing half computed; asking again
// resumes it.
//
// A planning run may validate with a faster search installed (LevelSearch): a node's flag and the
// counts below it are then answered from the state of the level below the node, on a tree of the
// search's own that is let go when the answer is known, so the tree the caller holds grows only
// where the caller walks. The answers are those of the plain search, which stays here as the
// reference.
#include <cstdint>
#include <memory>
#include <optional>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "core/lazy.h"
#include "core/seq.h"
#include "planner/coursepath.h"
#include "planner/plant.h"
#include "planner/studyterms.h"

namespace vt {

// A validated node with its verdict (the node's own flag; false for a BadPlant).
struct VPair {
    Lazy<bool> flag;
    Plant node;
};
using VPairs = Seq<VPair>;

using CoursesRef = CoursePath;

struct Validation;
class PlanRun;
using ValidationRef = std::shared_ptr<const Validation>;

// A search that answers for the tree below a validated node from the level below it: the node's
// flag and the counts below it, as the plain search would find them.
class LevelSearch {
public:
    virtual ~LevelSearch() = default;
    // The answers below a node validated with v: the level below it (next), the run of empty terms
    // before that level (nulls) and the courses so far.
    virtual std::shared_ptr<const BelowAnswers> below(const ValidationRef& v, std::shared_ptr<const NextLevel> next,
                                                      std::int64_t nulls, Lazy<CoursesRef> sofar) = 0;
    // Told of the run it validates, once, before anything is asked of it: a search may read the
    // run's pools and limits.
    virtual void startRun(const PlanRun& run) { (void)run; }
    // Whether the search knows, without searching, that the run holds no valid plan at all (false
    // when it cannot tell).
    virtual bool provesNoPlan(const PlanRun& run) {
        (void)run;
        return false;
    }
    // Whether the search has found out since, while answering, that the run holds no valid plan
    // (asking nothing).
    virtual bool knowsNoPlan() const { return false; }
};

// What validation works with besides the path: the run's record and options, the threshold, the
// symbol table, and the search that answers below a node (none for the plain search).
struct Validation {
    HPRef hp;
    OptionSet opts;
    std::int64_t threshold = 0;
    Symtree symtab;
    std::shared_ptr<LevelSearch> search;
    // The nodes belong to a tree that a search built for itself, so the partial plans below them
    // may be expanded where they are instead of afresh.
    bool ownTree = false;
};

// The plain search.
VPair vplantH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
              Symtree symtab, const Plant& node);
VPairs vplantsH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
                Symtree symtab, Plants alternatives);
// Either search, as the validation says.
VPair vplantH(const ValidationRef& v, std::int64_t nulls, CoursesRef sofar, const Plant& node);
VPairs vplantsH(const ValidationRef& v, std::int64_t nulls, CoursesRef sofar, Plants alternatives);
// The list unchanged, or empty when its first alternative carries less than the threshold.
VPairs vthreshs(std::int64_t threshold, VPairs pairs);
// What that decision reads of the first alternative: whether its term is its plan's last period
// (its kids, bad ones aside, are one end node), and the credit its term carries.
bool lastPeriod(const Plants& kids);
// Whether a node's kids, as validation keeps them, begin with an end node (its term is the last
// of its plan), told without growing the node's own kids: for a node the tables validated, a
// primary call below it short of the credit total says no at once; otherwise the level below is
// made once more over the partial plans it expands, read up to its first node that is not bad,
// and let go. So a walk that only passes a node keeps none of the generation state of the level
// below it. Nothing when only the node's kids can tell (a node of the plain search or not
// validated, or kids already grown).
std::optional<bool> lastTermAfresh(const Plant& node);
std::int64_t termLoad(const Plant& node);
std::int64_t termLoad(const Courses& courses);

// The nodes of validated pairs (what the navigator walks).
Plants vnodes(VPairs pairs);

// True at the first alternative whose flag is set (a depth-first search for one valid plan).
bool anyValid(const VPairs& kids);

}  // namespace vt
