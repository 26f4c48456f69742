#pragma once
// The first plan's node of a term, as the navigator finds it: at each level the first
// alternative whose flag is set, down to the given term (1 = the first). None when a level has
// no valid alternative.
#include "planner/plant.h"

namespace vt::bench {

inline Plant firstPlanNode(Plants level, int term) {
    for (int d = 1;; ++d) {
        Plant found;
        for (Plants s = level; !s.isEmpty(); s = s.tail())
            if (isPlant(s.head()) && pflag(s.head())) {
                found = s.head();
                break;
            }
        if (!found || d == term) return found;
        level = pkids(found);
    }
}

}  // namespace vt::bench
