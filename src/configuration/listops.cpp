#include "configuration/listops.h"

#include <algorithm>

namespace vt {

Failable<std::vector<SchemaDef>> scomb2(const SuperTest& superok, const std::vector<SchemaDef>& schemas,
                                        std::vector<std::string> accepted) {
    for (const SchemaDef& s : schemas) {
        if (std::find(accepted.begin(), accepted.end(), s.schname) != accepted.end())
            return Failable<std::vector<SchemaDef>>::fail("multiple configurations named: " + s.schname);
        if (!superok(s.sschname, accepted))
            return Failable<std::vector<SchemaDef>>::fail("undefined superschema in schema: " + s.schname);
        accepted.push_back(s.schname);
    }
    return Failable<std::vector<SchemaDef>>::ok(std::vector<SchemaDef>(schemas.rbegin(), schemas.rend()));
}

std::vector<SchName> nwinhs(const std::vector<SchName>& own, const std::vector<SchName>& inherited) {
    if (own.empty()) return inherited;
    if (inherited.empty()) return own;
    std::vector<SchName> out = inherited;
    for (const SchName& e : own) {
        if (e.isName()) {
            bool held = std::any_of(out.begin(), out.end(),
                                    [&](const SchName& m) { return m.isName() && m.text == e.text; });
            if (held) continue;
        }
        out.push_back(e);
    }
    return out;
}

std::optional<SchemaDef> lookschema(const std::string& name, const std::vector<SchemaDef>& schemas) {
    for (const SchemaDef& s : schemas)
        if (s.schname == name) return s;
    return std::nullopt;
}

}  // namespace vt
