#pragma once
// The console dialogs that choose a configuration or describe prior study and required courses.
// Each writes its prompts to `out` (flushed before every read) and reads whole lines from `in`.
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/params.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"
#include "core/failure.h"
#include "platform/console.h"

namespace vt {

// The end of console input inside a dialog (an input failure like any other to everyone but the
// obtaining step, which turns it into GotAbort).
struct EndOfInput : IoFailure {
    EndOfInput();
};

// One answer: writes the question and flushes, reads one line; the end of input throws
// EndOfInput, an overlong line is refused and the question asked again.
std::string dialogLine(Input& in, std::ostream& out, const std::string& question);

// The configuration question: an empty line takes the default, a line beginning with a blank
// runs the prior-study dialog, any other line names a configuration that `exclusives` must list.
// The configuration is present with GotOK only.
std::pair<GotSchema, std::optional<SchemaDef>> schemadialog(const HP& hp, const Symtree& table,
                                                            const std::optional<std::string>& defname,
                                                            const std::vector<SchemaDef>& schemas, Input& in,
                                                            std::ostream& out);

// The prior-study dialog: an ad-hoc root configuration from the user's answers.
SchemaDef getpriors(const HP& hp, const Symtree& table, Input& in, std::ostream& out);
// The pre-university question for each entry in turn; accepted names are appended to `accepted`.
std::vector<std::string> getpriorps(const Courses& entries, std::vector<std::string> accepted, Input& in,
                                    std::ostream& out);
// Course names recognised as prior study for credit, until an empty line.
std::vector<std::string> getpriorcs(const Symtree& table, Input& in, std::ostream& out);
// Course names every plan must hold, until an empty line.
std::vector<std::string> getswhrs(const Symtree& table, Input& in, std::ostream& out);

}  // namespace vt
