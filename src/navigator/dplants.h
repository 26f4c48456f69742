#pragma once
// The start of a walk over the plans of one planning run.
#include <ostream>
#include <string>
#include <utility>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/symtab.h"
#include "core/seq.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "planner/studyterms.h"
#include "platform/console.h"

namespace vt {

// Walks the forest from its first plan, talking to the user on `out` / `in`. An empty forest is
// reported and gives Dquit. A user interrupt that nothing inside the walk handles restarts it
// once at the first plan, shown as a suspended node; a second one abandons the walk (Dok). Returns
// the walk's outcome and the report-file state it ends with.
std::pair<DPX, PrintFile> dplants(std::ostream& out, Input& in, bool valonly, HPRef hp, const Symtree& symtab,
                                  OptionSet opts, const Courses& priorcs, Seq<When> semlabels, Plants plans,
                                  const std::string& cfgtext, PrintFile pfile);

// The navigator's entry for a planning run's console: dplants bound to `out` and `in`.
Dplants makeDplants(std::ostream& out, Input& in);

}  // namespace vt
