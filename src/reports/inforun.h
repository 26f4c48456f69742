#pragma once
// The information-only run: the report file about the program's data, in place of planning.
//
// At the end of its start-up the driver obtains the file (getinfohandle), writes the help text
// and the parameters report into it (each after its screen copy when -h or -v ask for one), then
// the information sections (infosections), and ends the run. The file is closed when the last
// holder of its stream lets go of it, also when a failure or an interrupt unwinds the run, with
// everything written so far.
#include <optional>
#include <ostream>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "reports/params_report.h"

namespace vt {

// In information-only mode: offers the default report file name (the base name with ".txt",
// made unique), reads the answer, creates the file under the chosen name made unique (nothing
// existing is ever replaced; a name that cannot be created is reported and the question asked
// again) and writes its header. In any other mode: asks nothing, no file.
std::optional<NewFile> getinfohandle(const OptionSet& opts, const std::string& basename, Input& in,
                                     std::ostream& screen);

// The sections after the parameters report, into the report file; the screen receives only the
// debug dumps of the configurations and a script's syntax error. Returns false after such a
// syntax error (power-user mode): the report ends after "PRESET CONFIGURATIONS:" and the run has
// failed, although no stop is shown. The file is flushed after every section.
bool infosections(std::ostream& file, std::ostream& screen, const RunFacts& facts);

}  // namespace vt
