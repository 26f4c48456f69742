/*
 * Merges built-in and user configurations into one list, passing each group through scomb2 and
 * stopping at the first group that fails.
 */
#include "configuration/combine.h"

#include <algorithm>

namespace vt {

// A configuration without a parent passes; otherwise its parent's name must be in accepted.
bool superok(const std::optional<std::string>& parent, const NameSet& accepted) {
    return !parent || accepted.count(*parent);
}

Failable<std::vector<SchemaDef>> scomb(const SuperTest& superTest, const std::vector<SchemaDef>& builtins,
                                       const std::vector<SchemaDef>& users,
                                       const std::optional<std::vector<std::string>>& selectable, bool powerUser) {
    using R = Failable<std::vector<SchemaDef>>;
    if (builtins.empty()) return R::fail("");
    auto built = scomb2(superTest, builtins, {});
    if (built.failed()) return built;
    // These built-in names seed the user pass; with no selectable list, or for a power user, every
    // built-in is included.
    NameSet visible;
    for (const SchemaDef& s : builtins) {
        bool shown = powerUser || !selectable ||
                     std::find(selectable->begin(), selectable->end(), s.schname) != selectable->end();
        if (shown) visible.insert(s.schname);
    }
    auto mine = scomb2(superTest, users, std::move(visible));
    if (mine.failed()) return mine;
    std::vector<SchemaDef> out = std::move(mine.value());
    // Built-ins follow the user configurations, unfiltered by visible.
    out.insert(out.end(), built.value().begin(), built.value().end());
    return R::ok(std::move(out));
}

}  // namespace vt
