#pragma once
// Loading the user's configuration script.
#include <string>
#include <vector>

#include "catalogue/schema.h"

namespace vt {

// The configurations read from a script, in script order, and a message: empty unless the
// script has a syntax error, in which case it is the parse-error message and no configuration
// is delivered (not even those complete before the error).
struct SchemaLoad {
    std::vector<SchemaDef> schemas;
    std::string message;
};

// Reads and parses the script `fileName` with the plain grammar (inschema) or the power-user
// grammar (inPschema). An empty name, a missing file, a directory or a name that cannot be
// examined give no configurations and no message. An existing file that cannot be opened or
// read, or text that is no UTF-8 (reached before any syntax error), throws IoFailure. The file
// is read as the parser asks for tokens, so endless input ends at its first fault; a carriage
// return directly followed by a line feed reads as one newline. CTRL-C while the file is waited
// for (a FIFO, a terminal) throws UserInterrupt.
SchemaLoad inschema(const std::string& fileName);
SchemaLoad inPschema(const std::string& fileName);

// The text of a script as the parser reads it: each carriage return directly followed by a
// line feed becomes one newline; a carriage return on its own stays.
std::string normaliseLineEnds(std::string text);

}  // namespace vt
