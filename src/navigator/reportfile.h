#pragma once
// The study-plan report file: opened at the first print of a run, headed once per planning run.
#include <ostream>
#include <string>

#include "catalogue/printfile.h"
#include "platform/console.h"

namespace vt {

// The open report file for the next print. Unopened: asks for the name on `out` / `in` (offering
// a free name made from the base), creates the file exclusively under a free name and writes the
// file header; a name that cannot be created is reported and the question asked again. Open but
// not yet headed in this planning run: writes the section header. Failures to write the file, and
// the end of input at the question, pass out as IoFailure.
PrintFile gethandle(const std::string& cfgtext, const PrintFile& pfile, std::ostream& out, Input& in);

// The header that opens the file, and the one that opens each later planning run's section.
void writeFileHeader(std::ostream& file, const std::string& name, const std::string& cfgtext);
void writeSectionHeader(std::ostream& file, const std::string& cfgtext);

}  // namespace vt
