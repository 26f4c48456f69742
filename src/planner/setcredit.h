#pragma once
// Credit totals of course lists: in all, per set limit, and per visible named set.
#include <cstdint>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "planner/plant.h"
#include "planner/setcount.h"

namespace vt {

std::int64_t credits(const Courses& xs);
// One total per limit, in the order of the limits.
Sofars getsofars(const SetLimits& lims, const Courses& xs);
Sofars xcredits(const SetLimits& lims, const Courses& xs);
// One triple per visible named set of the table, in ascending name order (hidden sets only in
// power-user mode), sets without members included.
SetTriples outsets(const OptionSet& opts, const Symtree& table, const Courses& xs);

}  // namespace vt
