#pragma once
// Validation of the final plan forest, computed on demand.
//
// A validated node's flag, message and children are three separate lazy values: looking at a
// node's courses validates nothing below it, asking for its flag searches (depth first) for one
// complete valid plan below it. An interrupted search leaves nothing half computed; asking again
// resumes it.
#include <cstdint>
#include <memory>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "core/lazy.h"
#include "core/seq.h"
#include "planner/offer.h"
#include "planner/plant.h"

namespace vt {

// A validated node with its verdict (the node's own flag; false for a BadPlant).
struct VPair {
    Lazy<bool> flag;
    Plant node;
};
using VPairs = Seq<VPair>;

// The courses so far, shared between the nodes of one level.
using CoursesRef = std::shared_ptr<const Courses>;

VPair vplantH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
              Symtree symtab, const Plant& node);
VPairs vplantsH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
                Symtree symtab, Plants alternatives);
// The list unchanged, or empty when its first alternative carries less than the threshold.
VPairs vthreshs(std::int64_t threshold, VPairs pairs);

// The nodes of validated pairs (what the navigator walks).
Plants vnodes(VPairs pairs);

}  // namespace vt
