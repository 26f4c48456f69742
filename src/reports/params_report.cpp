/*
 * Writes the options and parameters report from values that are already settled in RunFacts.
 * outparams prints the option lines itself and then calls outrunpars, outpresets and parfacts.
 * That order matters, because outrunpars ends with the heading under which the lines of outpresets
 * stand. The parameter values come from the run's record, while parfacts reads the default
 * configuration from the built-in one.
 */
#include "reports/params_report.h"

#include "catalogue/helpers.h"
#include "catalogue/text.h"

namespace vt {

void outparams(std::ostream& out, const RunFacts& f) {
    const OptionSet& o = f.opts;
    const bool power = o(Options::PowerUser);
    out << "\nOptions settings:\n";
    if (power) out << "\t-p ... power-user mode\n";
    if (o(Options::InfoOnly)) out << "\t-i ... information-only mode\n";
    if (o(Options::Verbose)) out << "\t-v ... verbose mode\n";
    if (o(Options::Debug)) out << "\t-g ... debug mode\n";
    // Exactly one of these two lines appears, since console mode is simply the absence of the
    // Windows option.
    out << (o(Options::Windows) ? "\tdefault -w ... windows mode\n" : "\t-c ... console mode\n");
    // Longests and Unspec are reported only together with power-user mode; without it they leave
    // no line even when set.
    if (o(Options::Longests) && power) out << "\t-l ... longests mode\n";
    if (o(Options::Unspec) && power) out << "\t-u ... unspecified mode\n";
    outrunpars(out, f.run, f.startTerm, f.startYear, f.duration, f.minGiven, f.thresholdGiven, f.yearInForce);
    outpresets(out, f.run);
    parfacts(out, f.builtin, f.progname, f.basename, f.scriptName, f.visibleSets);
}

void outrunpars(std::ostream& out, const HP& run, const std::optional<std::string>& startTerm,
                const std::optional<std::int64_t>& startYear, const std::optional<std::int64_t>& duration,
                bool minGiven, bool thresholdGiven, std::int64_t yearInForce) {
    const char* const user = "\tuser-determined";
    // The optional decides only the wording. The term itself is read from the run's record in both
    // cases.
    out << (startTerm ? user : "\tpreset") << " - ";
    quotetext(out, run.semstart);
    out << " - as study plan start term\n";
    out << (startYear ? user : "\tdefault current year") << " - " << yearInForce << " - as study plan start year\n";
    // Three cases, in order of precedence: a duration given by the user is printed with its
    // number; one present only in the record is announced without it, as outpresets prints the
    // number further down; with neither, the text says that credit decides the length.
    if (duration)
        out << "\tuser-determined maximum program duration: " << *duration << " semesters/terms\n";
    else if (run.duration)
        out << "\tpreset maximum program duration\n";
    else
        out << "\tno defined maximum program duration - instead depends on credit (total, per study term, "
               "granularity, etc.)\n";
    out << (minGiven ? user : "\tpreset") << " minimum credit per study term: " << outCred(run, run.minCPS) << "\n";
    out << (thresholdGiven ? user : "\tpreset")
        << " credit threshold per study term: " << outCred(run, run.threshold) << "\n";
    out << "\nStudy plan parameters:\n";
}

void outpresets(std::ostream& out, const HP& run) {
    out << "maximum program duration (study terms) (optional preset or user-determined with -d): ";
    // Presence is tested, not the value, so a stored 0 would be printed as 0 and not as "none
    // specified".
    if (run.duration)
        out << *run.duration << "\n";
    else
        out << "none specified\n";
    out << "program total credit (fixed preset): " << outCred(run, run.totalC) << "\n";
    out << "maximum credit per semester (fixed preset): " << outCred(run, run.creditPerSem) << "\n";
    out << "minimum credit per semester (default preset but user-determinable with -m): "
        << outCred(run, run.minCPS) << "\n";
    out << "credit threshold per semester (default preset but user-determinable with -z): "
        << outCred(run, run.threshold) << "\n";
    out << "credit unit granularity (fixed preset): " << outCred(run, run.creditDelta) << "\n";
    out << "annual (calendar) study term sequence (fixed preset): ";
    quotelist(out, run.semseq);
    out << "\nstarting study term in academic year (fixed preset): ";
    quotetext(out, run.semstart);
    out << "\n";
}

void parfacts(std::ostream& out, const HP& builtin, const std::string& progname, const std::string& basename,
              const std::string& scriptName, const std::vector<NamedSet>& visibleSets) {
    // The executable is shown under the name it was started by; a ".exe" belongs to other
    // platforms and is not made up here.
    out << "\nOriginal executable name (preset, but mutable by sys admin): " << progname << "\n";
    out << "\nDefault study plan printfile name (preset, but user-variable on first print): " << basename
        << ".txt\n";
    out << "User-defined study plan configuration schemata sourced from: " << scriptName << "\n";
    out << "\nVisible (Public) sets (e.g. for use in Schemata): ";
    std::vector<std::string> names;
    names.reserve(visibleSets.size());
    // Only the name half of each pair is needed here; the membership test in the other half is not
    // called.
    for (const NamedSet& s : visibleSets) names.push_back(s.first);
    quotelist(out, names);
    out << "\n\n";
    out << "\nDEFAULT CONFIGURATION: " << (builtin.defschname ? *builtin.defschname : std::string("no default"))
        << "\n";
    out.flush();
}

}  // namespace vt
