#pragma once
// Small operations on configurations and lists of them: the name pass-through, the check that
// configurations are uniquely named and extend only configurations accepted before them, the
// merge of an inherited nowhere or priority list, and the look-up of a configuration by name.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "configuration/schema.h"

namespace vt {

// Either a failure message (no trailing line break) or a value.
template <class T>
class Failable {
public:
    static Failable fail(std::string message) {
        Failable f;
        f.v_.template emplace<0>(std::move(message));
        return f;
    }
    static Failable ok(T value) {
        Failable f;
        f.v_.template emplace<1>(std::move(value));
        return f;
    }
    bool failed() const { return v_.index() == 0; }
    const std::string& message() const { return std::get<0>(v_); }
    const T& value() const { return std::get<1>(v_); }
    T& value() { return std::get<1>(v_); }

private:
    Failable() = default;
    std::variant<std::string, T> v_;
};

// The name of a superschema as the report shows it: unchanged.
inline const std::string& ndn(const std::string& s) { return s; }

// Whether a configuration's parent is acceptable given the names accepted so far.
using SuperTest = std::function<bool(const std::optional<std::string>& parent, const std::vector<std::string>& accepted)>;

// Walks the configurations in order: a name already accepted fails with
// "multiple configurations named: " + name; a parent the test refuses fails with
// "undefined superschema in schema: " + name. On success: the configurations in reverse order.
Failable<std::vector<SchemaDef>> scomb2(const SuperTest& superok, const std::vector<SchemaDef>& schemas,
                                        std::vector<std::string> accepted);

// The inherited list with the own elements added: a pattern always, a name unless the running
// list already holds a name element with the same text.
std::vector<SchName> nwinhs(const std::vector<SchName>& own, const std::vector<SchName>& inherited);

// The first configuration with the given name, if any.
std::optional<SchemaDef> lookschema(const std::string& name, const std::vector<SchemaDef>& schemas);

}  // namespace vt
