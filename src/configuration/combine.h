#pragma once
// Joining the built-in configurations with the user's into one combined list.
#include <optional>
#include <string>
#include <vector>

#include "configuration/listops.h"
#include "core/failable.h"

namespace vt {

// The superschema test every caller uses: a root is fine; a named superschema must be among the
// names accepted so far.
bool superok(const std::optional<std::string>& parent, const NameSet& accepted);

// The built-in configurations are walked first (from no accepted names), then the user's
// configurations (from the names of the built-in configurations the user may see: all of them
// in power-user mode or without `selectable`, else those it lists). Result: the user's
// configurations from last to first, then the built-in ones from last to first; or the first
// failure. An empty built-in list is the failure with the empty text.
Failable<std::vector<SchemaDef>> scomb(const SuperTest& superTest, const std::vector<SchemaDef>& builtins,
                                       const std::vector<SchemaDef>& users,
                                       const std::optional<std::vector<std::string>>& selectable, bool powerUser);

}  // namespace vt
