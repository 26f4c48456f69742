#pragma once
// The reports of the driver's start-up: the help text and the parameters report on the screen
// when asked for, and in information-only mode the report file about the program's data.
#include <optional>
#include <ostream>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "reports/params_report.h"

namespace vt {

// In information-only mode: offers the default report file name (the base name with ".txt",
// made unique), reads the answer, creates the file under the chosen name made unique (never
// replacing anything) and writes its header. In any other mode: asks nothing and gives no file.
std::optional<NewFile> getinfohandle(const OptionSet& opts, const std::string& basename, Input& in,
                                     std::ostream& screen);

// How the start-up reports ended.
enum class InfoRun {
    NotInfoOnly,  // no report file; the reload loop follows
    Done,         // the information-only report is complete and closed; the run ends normally
    ScriptError,  // power-user mode: the user's script did not parse; the message is on the screen,
                  // the report file is closed after "PRESET CONFIGURATIONS:", the run has failed
};

// The start-up step after the validity warnings: getinfohandle, then the help text (screen for
// -h, then the report file for -i), the parameters report (screen for -v, then the report file),
// and in information-only mode the information sections, after which the file is closed. A
// failure or an interrupt passes to the caller; the report file is then closed as it unwinds,
// with everything written so far.
InfoRun inforun(Input& in, std::ostream& screen, const RunFacts& facts);

}  // namespace vt
