#include "configuration/inherit.h"

#include <unordered_set>

#include "catalogue/elements.h"
#include "configuration/setlimits.h"
#include "core/failure.h"

namespace vt {
namespace {

// a followed by b, later repeats dropped.
std::vector<std::string> nubJoin(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    out.reserve(a.size() + b.size());
    std::unordered_set<std::string> seen;
    for (const auto* xs : {&a, &b})
        for (const std::string& x : *xs)
            if (seen.insert(x).second) out.push_back(x);
    return out;
}

// The configuration merged with its superschema's effective configuration.
Failable<SchemaDef> inherit(const SchemaDef& own, const std::string& parentName, const SchemaDef& parent) {
    using R = Failable<SchemaDef>;
    auto blocks = blkinhs(own.schname, parentName, own.schblocks, parent.schblocks);
    if (blocks.failed()) return R::fail(blocks.message());
    auto totals = tfinhs(own.schname, own.schtotals, parent.schtotals);
    if (totals.failed()) return R::fail(totals.message());
    SchemaDef out;
    out.schname = own.schname;
    out.sschname = own.sschname;
    out.schpriors = nubJoin(parent.schpriors, own.schpriors);
    out.schblocks = std::move(blocks.value());
    out.schcourses = crsinhs(own.schcourses, parent.schcourses);
    out.schtotals = std::move(totals.value());
    if (parent.schsomewhere.empty())
        out.schsomewhere = own.schsomewhere;
    else if (own.schsomewhere.empty())
        out.schsomewhere = parent.schsomewhere;
    else
        out.schsomewhere = nubJoin(parent.schsomewhere, own.schsomewhere);
    out.schnowhere = nwinhs(own.schnowhere, parent.schnowhere);
    out.schpriority = nwinhs(own.schpriority, parent.schpriority);
    return R::ok(std::move(out));
}

Failable<SchemaDef> schinhsFrom(const HP& hp, const SchemaDef& schema, const std::vector<SchemaDef>& list,
                                std::size_t from) {
    using R = Failable<SchemaDef>;
    // Find the whole chain first (every superschema among the candidates after the one extending
    // it), then merge from the root down: a missing superschema is reported before any merge, and
    // a problem higher up the chain before one lower down. A loop is not possible: each step
    // searches a strictly shorter tail of the list.
    std::vector<const SchemaDef*> chain{&schema};
    for (;;) {
        const SchemaDef& cur = *chain.back();
        if (!cur.sschname) break;
        const std::string& p = *cur.sschname;
        std::size_t i = from;
        while (i < list.size() && list[i].schname != p) ++i;
        if (i == list.size()) return R::fail("unable to find superschema: " + p + " of schema: " + cur.schname);
        chain.push_back(&list[i]);
        from = i + 1;
    }
    R eff = schbase(hp, *chain.back());
    for (std::size_t k = chain.size() - 1; k-- > 0 && !eff.failed();)
        eff = inherit(*chain[k], *chain[k]->sschname, eff.value());
    return eff;
}

}  // namespace

Failable<SchemaDef> schinhs(const HP& hp, const SchemaDef& schema, const std::vector<SchemaDef>& candidates) {
    return schinhsFrom(hp, schema, candidates, 0);
}

Failable<SchemaDef> schbase(const HP& hp, const SchemaDef& schema) {
    if (schema.sschname)
        throw Fatal("attempt to schbase schema: \"" + schema.schname + "\" with superschema: \"" + *schema.sschname +
                    "\"");
    auto totals = tfinhs(schema.schname, schema.schtotals, setlimsTotals(hp.setlims));
    if (totals.failed()) return Failable<SchemaDef>::fail(totals.message());
    SchemaDef out = schema;
    out.schtotals = std::move(totals.value());
    return Failable<SchemaDef>::ok(std::move(out));
}

Failable<std::vector<SchemaDef>> schinhall(const HP& hp, const std::vector<SchemaDef>& schemas) {
    using R = Failable<std::vector<SchemaDef>>;
    std::vector<SchemaDef> out(schemas.size());
    for (std::size_t i = schemas.size(); i-- > 0;) {
        auto eff = schinhsFrom(hp, schemas[i], schemas, i + 1);
        if (eff.failed()) return R::fail(eff.message());
        out[i] = std::move(eff.value());
    }
    return R::ok(std::move(out));
}

std::vector<SchName> crsin(const SchName& e, std::vector<SchName> list) {
    if (list.empty() || !e.isName()) {
        list.push_back(e);
        return list;
    }
    const bool eNull = isNullName(e.text);
    std::vector<SchName> kept;
    kept.reserve(list.size() + 1);
    for (const SchName& m : list) {
        if (!m.isName()) {
            kept.push_back(m);
            continue;
        }
        const bool mNull = isNullName(m.text);
        if (eNull && mNull) continue;  // a later NULL entry replaces every earlier one
        if (eNull != mNull) {
            kept.push_back(m);
            continue;
        }
        if (m.text == e.text) return list;
        kept.push_back(m);
    }
    kept.push_back(e);
    return kept;
}

std::vector<SchName> crsinh(const std::vector<SchName>& own, const std::vector<SchName>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return own;
    std::vector<SchName> out = parent;
    for (const SchName& e : own) out = crsin(e, std::move(out));
    return out;
}

std::vector<std::vector<SchName>> crsinhs(const std::vector<std::vector<SchName>>& own,
                                          const std::vector<std::vector<SchName>>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return own;
    std::vector<std::vector<SchName>> out;
    const std::size_t n = std::max(own.size(), parent.size());
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (k >= own.size())
            out.push_back(parent[k]);
        else if (k >= parent.size())
            out.push_back(own[k]);
        else
            out.push_back(crsinh(own[k], parent[k]));
    }
    return out;
}

Failable<std::vector<SchemaBlock>> blkinhs(const std::string& name, const std::string& parent,
                                           const std::vector<SchemaBlock>& own,
                                           const std::vector<SchemaBlock>& inherited) {
    using R = Failable<std::vector<SchemaBlock>>;
    if (own.empty()) return R::ok(inherited);
    if (inherited.empty()) return R::ok(own);
    std::vector<SchemaBlock> out = inherited;
    for (const SchemaBlock& b : own) {
        bool merged = false;
        for (SchemaBlock& q : out) {
            if (q.blkname != b.blkname) continue;
            if (b.blkcredit < q.blkcredit)
                return R::fail("block credit for set: " + b.blkname + " less in schema " + name +
                               " than in superschema " + parent);
            q = SchemaBlock{q.blkname, b.blkcredit, nubJoin(q.blkbasis, b.blkbasis)};
            merged = true;
            break;
        }
        if (!merged) out.push_back(b);
    }
    return R::ok(std::move(out));
}

}  // namespace vt
