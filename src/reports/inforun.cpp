/*
 * Produces the report of an information-only run in two steps. getinfohandle yields the open file
 * with its header, or nothing in other modes; infosections then fills it section by section in a
 * fixed order. A false result from the configurations section cuts the report short.
 */
#include "reports/inforun.h"

#include "platform/clock.h"
#include "reports/closure.h"
#include "reports/listings.h"
#include "reports/presets_report.h"
#include "reports/relations.h"
#include "reports/requirements.h"

namespace vt {

std::optional<NewFile> getinfohandle(const OptionSet& opts, const std::string& basename, Input& in,
                                     std::ostream& screen) {
    if (!opts(Options::InfoOnly)) return std::nullopt;
    NewFile file = askNewFile("replace default report file name (", basename + ".txt", screen, in);
    std::ostream& out = *file.stream;
    out << "Saving info-only report to: " << file.name << "\n";
    out << zonedLocalTime() << "\n";
    out << "\n==========================================\n" << std::flush;
    return file;
}

bool infosections(std::ostream& file, std::ostream& screen, const RunFacts& f) {
    outreqs(file, f.builtin, f.run, f.table, f.opts);
    file.flush();
    // The result is held until after the flush, so the text written up to a script's syntax error
    // is handed to the file before the early return.
    const bool listed = outschemata(file, screen, f.table, f.presets, f.builtin, f.run, f.opts, f.scriptName);
    file.flush();
    if (!listed) return false;
    outlistings(file, f.visibleSets, f.builtin);
    file.flush();
    relsummary(file, f.table);
    file.flush();
    dsymtab(file, f.opts, f.table);
    prioclosure(file, f.builtin);
    file.flush();
    return true;
}

}  // namespace vt
