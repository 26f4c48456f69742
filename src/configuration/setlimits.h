#pragma once
// Merging a configuration's set credit limits into the prevailing ones.
#include <string>
#include <vector>

#include "catalogue/params.h"
#include "configuration/listops.h"
#include "core/failable.h"

namespace vt {

// Merges one limit into the list: appended when no entry names its set; otherwise the first such
// entry is replaced by the merged limit, refusing a lower limit below the prevailing one (0
// excepted) and an upper limit above it. `name` is the configuration's, for the messages.
Failable<std::vector<SchemaTotal>> tfinh(const std::string& name, const SchemaTotal& e,
                                         const std::vector<SchemaTotal>& list);

// Merges the own limits, in order, into the prevailing ones; the first refusal is the result.
Failable<std::vector<SchemaTotal>> tfinhs(const std::string& name, const std::vector<SchemaTotal>& own,
                                          const std::vector<SchemaTotal>& prevailing);

// The parameters' set limits as configuration limits (an unlimited maximum becomes absent).
std::vector<SchemaTotal> setlimsTotals(const std::vector<SetLimit>& setlims);

}  // namespace vt
