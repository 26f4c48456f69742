#pragma once
// The options and parameters report, and the run's values that it and the information-only run
// show. The driver settles these values once at start-up; nothing here changes them.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "catalogue/schema.h"

namespace vt {

struct RunFacts {
    OptionSet opts;                        // the run's modes as the command line set them
    Symtree table;                         // the built-in symbol table
    std::vector<SchemaDef> presets;        // the built-in configurations
    HP builtin;                            // the built-in parameters record
    HP run;                                // the built-in record with the run's four values put in
    std::optional<std::string> startTerm;  // the start term acquired from -t or its dialog
    std::optional<std::int64_t> startYear; // from -y or its dialog
    std::optional<std::int64_t> duration;  // from -d or its dialog
    bool minGiven = false;                 // the command line holds -m (accepted or not)
    bool thresholdGiven = false;           // the command line holds -z (accepted or not)
    std::int64_t yearInForce = 0;          // the acquired start year, else this year (UTC)
    std::string scriptName;                // the script in force: the acquired name, else the default
    std::string progname;                  // the program's file name as started, without directory
    std::string basename;                  // progname without a trailing ".exe"
    std::vector<NamedSet> visibleSets;     // outsetnams(opts, table)
};

// The whole report: the options settings, the run parameters, the preset parameters and the
// installation facts; it ends by flushing the destination.
void outparams(std::ostream& out, const RunFacts& f);

// Where each run parameter came from and its value, an empty line and "Study plan parameters:".
void outrunpars(std::ostream& out, const HP& run, const std::optional<std::string>& startTerm,
                const std::optional<std::int64_t>& startYear, const std::optional<std::int64_t>& duration,
                bool minGiven, bool thresholdGiven, std::int64_t yearInForce);

// One line per study-plan parameter of the run's record.
void outpresets(std::ostream& out, const HP& run);

// The executable and default print-file names, the script in force, the visible sets and the
// default configuration (of the built-in record); then flushes the destination.
void parfacts(std::ostream& out, const HP& builtin, const std::string& progname, const std::string& basename,
              const std::string& scriptName, const std::vector<NamedSet>& visibleSets);

}  // namespace vt
