/*
 * Checks and combines configuration lists held in plain vectors: one walk accepts names in order,
 * one merge joins an inherited list with a configuration's own elements, and a linear search finds
 * a name. The functions share no state.
 */
#include "configuration/listops.h"

namespace vt {

Failable<std::vector<SchemaDef>> scomb2(const SuperTest& superok, const std::vector<SchemaDef>& schemas,
                                        NameSet accepted) {
    for (const SchemaDef& s : schemas) {
        if (accepted.count(s.schname))
            return Failable<std::vector<SchemaDef>>::fail("multiple configurations named: " + s.schname);
        // The parent is tested before this configuration's own name is inserted, so a test that
        // looks in the accepted names refuses a configuration that extends itself or a later one.
        if (!superok(s.sschname, accepted))
            return Failable<std::vector<SchemaDef>>::fail("undefined superschema in schema: " + s.schname);
        accepted.insert(s.schname);
    }
    return Failable<std::vector<SchemaDef>>::ok(std::vector<SchemaDef>(schemas.rbegin(), schemas.rend()));
}

std::vector<SchName> nwinhs(const std::vector<SchName>& own, const std::vector<SchName>& inherited) {
    if (own.empty()) return inherited;
    if (inherited.empty()) return own;
    // The own names not held yet; only these are kept in a set, so extending a long inherited
    // list costs little more than copying it.
    NameSet fresh;
    for (const SchName& e : own)
        if (e.isName()) fresh.insert(e.text);
    for (auto m = inherited.begin(); m != inherited.end() && !fresh.empty(); ++m)
        if (m->isName()) fresh.erase(m->text);
    std::vector<SchName> out;
    out.reserve(inherited.size() + own.size());
    out = inherited;
    // Erasing succeeds once per text, so a repeated own name is added once: own a, b, b with
    // inherited a gives a, b.
    for (const SchName& e : own)
        if (!e.isName() || fresh.erase(e.text)) out.push_back(e);
    return out;
}

std::optional<SchemaDef> lookschema(const std::string& name, const std::vector<SchemaDef>& schemas) {
    for (const SchemaDef& s : schemas)
        if (s.schname == name) return s;
    return std::nullopt;
}

}  // namespace vt
