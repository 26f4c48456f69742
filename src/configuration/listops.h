#pragma once
// Small operations on configurations and lists of them: the name pass-through, the check that
// configurations are uniquely named and extend only configurations accepted before them, the
// merge of an inherited nowhere or priority list, and the look-up of a configuration by name.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/schema.h"
#include "core/failable.h"

namespace vt {

// The list with every later repeat of an element dropped, first occurrences in their places.
// Hashed, so long lists from a script cost time in proportion to their length.
template <class T, class Hash = std::hash<T>>
std::vector<T> nub(std::vector<T> xs) {
    struct ByValueHash {
        std::size_t operator()(const T* x) const { return Hash{}(*x); }
    };
    struct ByValueEq {
        bool operator()(const T* a, const T* b) const { return *a == *b; }
    };
    // Kept elements are moved towards the front and never moved again, so the set may point
    // at them where they stand.
    std::unordered_set<const T*, ByValueHash, ByValueEq> seen;
    seen.reserve(xs.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (seen.count(&xs[i])) continue;
        if (kept != i) xs[kept] = std::move(xs[i]);
        seen.insert(&xs[kept++]);
    }
    xs.resize(kept);
    return xs;
}

// The name of a superschema as the report shows it: unchanged.
inline const std::string& ndn(const std::string& s) { return s; }

// Names held for membership tests only (accepted configuration names and the like).
using NameSet = std::unordered_set<std::string>;

// Whether a configuration's parent is acceptable given the names accepted so far.
using SuperTest = std::function<bool(const std::optional<std::string>& parent, const NameSet& accepted)>;

// Walks the configurations in order: a name already accepted fails with
// "multiple configurations named: " + name; a parent the test refuses fails with
// "undefined superschema in schema: " + name. On success: the configurations in reverse order.
Failable<std::vector<SchemaDef>> scomb2(const SuperTest& superok, const std::vector<SchemaDef>& schemas,
                                        NameSet accepted);

// The inherited list with the own elements added: a pattern always, a name unless the running
// list already holds a name element with the same text.
std::vector<SchName> nwinhs(const std::vector<SchName>& own, const std::vector<SchName>& inherited);

// The first configuration with the given name, if any.
std::optional<SchemaDef> lookschema(const std::string& name, const std::vector<SchemaDef>& schemas);

}  // namespace vt
