#pragma once
// A small catalogue for the configuration tests: courses C1 (6), C2 (4), PRE (0), NULLIFY (3),
// the public set PUB (C1, C2 and every block), the hidden set HID (C1 only) and the public set
// EMPTY (nothing).
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogue/fixtures.h"
#include "catalogue/schema.h"
#include "catalogue/symtab.h"

namespace vt::testing {

inline Symtree cfgTable() {
    Symtree t = Nsym();
    t = incst(plain("C1", 6), t);
    t = incst(plain("C2", 4), t);
    t = incst(plain("PRE", 0), t);
    t = incst(plain("NULLIFY", 3), t);
    t = inpst(SS{true, "PUB", members({"C1", "C2"}, true)}, t);
    t = inpst(SS{false, "HID", members({"C1"})}, t);
    t = inpst(SS{true, "EMPTY", members({})}, t);
    return t;
}

inline SchName N(std::string s) { return SchName::name(std::move(s)); }
inline SchName P(std::string s) { return SchName::pattern(std::move(s)); }

inline SchemaDef root(std::string name) {
    SchemaDef s;
    s.schname = std::move(name);
    return s;
}
inline SchemaDef child(std::string name, std::string parent) {
    SchemaDef s;
    s.schname = std::move(name);
    s.sschname = std::move(parent);
    return s;
}

inline std::vector<std::string> names(const std::vector<SchemaDef>& ss) {
    std::vector<std::string> out;
    for (const auto& s : ss) out.push_back(s.schname);
    return out;
}

}  // namespace vt::testing
