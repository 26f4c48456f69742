#include "navigator/dplants.h"

#include "core/interrupt.h"
#include "navigator/level.h"

namespace vt {

std::pair<DPX, PrintFile> dplants(std::ostream& out, Input& in, bool valonly, HPRef hp, const Symtree& symtab,
                                  OptionSet opts, const Courses& priorcs, Seq<When> semlabels, Plants plans,
                                  const std::string& cfgtext, PrintFile pfile) {
    if (plans.isEmpty()) {
        out << " ... No complete study plans found!\n";
        return {DPX::Dquit, pfile};
    }
    // No echo from here to the end of the walk: keys typed while it computes stay out of the
    // display. Line questions switch back; every way out restores the terminal.
    KeyModeSpan keyMode(in);
    Walk w{valonly, std::move(hp), symtab, opts, priorcs, semlabels, cfgtext, &out, &in};
    Place top{semlabels, {}, plans};
    const Plant first = plans.head();
    const Plants rest = plans.tail();
    DpxResult r;
    try {
        try {
            r = dpx(w, top, Pos{first, Plants(), rest}, Carry{pfile, std::nullopt});
        } catch (const UserInterrupt&) {
            {
                InterruptHold hold;
                out << " search for initial valid study plan suspended ...";
                out.flush();
            }
            // Only a Plant can be shown suspended; any other first plan is simply shown again.
            Plant again = isPlant(first) ? mkSPlant(first) : first;
            r = dpx(w, top, Pos{again, Plants(), rest}, Carry{pfile, std::nullopt});
        }
    } catch (const UserInterrupt&) {
        {
            InterruptHold hold;
            out << " search for study plans aborted!";
            out.flush();
        }
        pollInterrupt();  // one that came during the message goes to the planning run
        r = DpxResult{Plants(), DPX::Dok, pfile, std::nullopt};
    }
    if (r.siblings.isEmpty()) out << " ... No complete study plans found!\n";
    return {r.outcome, r.pfile};
}

Dplants makeDplants(std::ostream& out, Input& in) {
    return [&out, &in](bool valonly, HPRef hp, const Symtree& symtab, OptionSet opts, const Courses& priorcs,
                       Seq<When> semlabels, Plants plans, const std::string& cfgtext, PrintFile pfile) {
        return dplants(out, in, valonly, std::move(hp), symtab, opts, priorcs, std::move(semlabels), std::move(plans),
                       cfgtext, std::move(pfile));
    };
}

}  // namespace vt
