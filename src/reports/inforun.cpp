#include "reports/inforun.h"

#include "platform/clock.h"
#include "reports/closure.h"
#include "reports/help.h"
#include "reports/listings.h"
#include "reports/presets_report.h"
#include "reports/relations.h"
#include "reports/requirements.h"

namespace vt {

std::optional<NewFile> getinfohandle(const OptionSet& opts, const std::string& basename, Input& in,
                                     std::ostream& screen) {
    if (!opts(Options::InfoOnly)) return std::nullopt;
    const std::string wanted = basename + ".txt";
    screen << "replace default report file name (" << uniqfname(wanted)
           << ": enter new name; or newline to retain)? " << std::flush;
    const std::string answer = getLine(in);
    NewFile file = createUniqueFile(answer.empty() ? wanted : answer);
    std::ostream& out = *file.stream;
    out << "Saving info-only report to: " << file.name << "\n";
    out << zonedLocalTime() << "\n";
    out << "\n==========================================\n" << std::flush;
    return file;
}

InfoRun inforun(Input& in, std::ostream& screen, const RunFacts& f) {
    std::optional<NewFile> file = getinfohandle(f.opts, f.basename, in, screen);
    if (f.opts(Options::Help)) dhelp(screen);
    if (file) dhelp(*file->stream);
    if (f.opts(Options::Verbose)) outparams(screen, f);
    if (file) outparams(*file->stream, f);
    if (!file) return InfoRun::NotInfoOnly;

    std::ostream& out = *file->stream;
    outreqs(out, f.builtin, f.run, f.table, f.opts);
    out.flush();
    if (!outschemata(out, screen, f.table, f.presets, f.builtin, f.run, f.opts, f.scriptName)) {
        out.flush();
        return InfoRun::ScriptError;
    }
    out.flush();
    outlistings(out, f.visibleSets, f.builtin);
    out.flush();
    relsummary(out, f.table);
    out.flush();
    dsymtab(out, f.opts, f.table);
    prioclosure(out, f.builtin);
    out.flush();
    return InfoRun::Done;
}

}  // namespace vt
