/*
 * Writes what the degree program demands: required courses, credit limits on sets, and priority
 * names. The headings are written even when a list is empty or fully filtered out.
 */
#include "reports/requirements.h"

#include "catalogue/helpers.h"
#include "planner/rules.h"

namespace vt {

void outreqs(std::ostream& out, const HP& builtin, const HP& run, const Symtree& table, const OptionSet& opts) {
    out << "\nCOURSES/UNITS TO BE FOUND SOMEWHERE IN ALL GENERATED PLANS ... : \n";
    for (const Course& c : builtin.musthaves) out << "[" << nameof(c) << "] ";
    out << "\n\n";

    out << "Underlying CREDIT LIMITS FOR SETS:";
    for (const SetLimit& l : builtin.setlims) {
        if (!lkustss(l.limname, table).pub && !opts(Options::PowerUser)) continue;
        // kNoUpperLimit is a marker and not an amount, so it is tested before the value could
        // reach outCred and be formatted as credit.
        out << "\n... for set " << l.limname << ": lower = " << outCred(builtin, l.limlower) << "; upper = "
            << (l.limupper == kNoUpperLimit ? std::string("unlimited") : outCred(builtin, l.limupper));
    }
    out << "\n\n";

    out << "\nPRIORITY COURSES & SETS:\n";
    mapio([&](const std::string& name) { out << name << "\n"; }, priopubnames(run, opts, table));
    out << "\n";
}

}  // namespace vt
