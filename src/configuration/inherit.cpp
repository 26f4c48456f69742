#include "configuration/inherit.h"

#include <unordered_map>

#include "catalogue/elements.h"
#include "configuration/setlimits.h"
#include "core/failure.h"

namespace vt {
namespace {

// a followed by b, later repeats dropped.
std::vector<std::string> nubJoin(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return nub(std::move(out));
}

// The same for an `a` known to hold no repeats: only b's names are kept in a set, so extending a
// long inherited list costs little more than copying it.
std::vector<std::string> nubJoinRepeatFree(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    NameSet fresh(b.begin(), b.end());
    for (auto x = a.begin(); x != a.end() && !fresh.empty(); ++x) fresh.erase(*x);
    std::vector<std::string> out;
    out.reserve(a.size() + fresh.size());
    out = a;
    for (const std::string& y : b)
        if (fresh.erase(y)) out.push_back(y);
    return out;
}

Failable<SchemaDef> noSuperschema(const std::string& parent, const std::string& name) {
    return Failable<SchemaDef>::fail("unable to find superschema: " + parent + " of schema: " + name);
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
    // The priors of a configuration resolved through inheritance hold no repeats.
    out.schpriors = parent.sschname ? nubJoinRepeatFree(parent.schpriors, own.schpriors)
                                    : nubJoin(parent.schpriors, own.schpriors);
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

}  // namespace

Failable<SchemaDef> schinhs(const HP& hp, const SchemaDef& schema, const std::vector<SchemaDef>& candidates) {
    using R = Failable<SchemaDef>;
    // Find the whole chain first (every superschema among the candidates after the one extending
    // it), then merge from the root down: a missing superschema is reported before any merge, and
    // a problem higher up the chain before one lower down. A loop is not possible: each step
    // searches a strictly shorter tail of the list.
    std::vector<const SchemaDef*> chain{&schema};
    std::size_t from = 0;
    for (;;) {
        const SchemaDef& cur = *chain.back();
        if (!cur.sschname) break;
        const std::string& p = *cur.sschname;
        std::size_t i = from;
        while (i < candidates.size() && candidates[i].schname != p) ++i;
        if (i == candidates.size()) return noSuperschema(p, cur.schname);
        chain.push_back(&candidates[i]);
        from = i + 1;
    }
    R eff = schbase(hp, *chain.back());
    for (std::size_t k = chain.size() - 1; k-- > 0 && !eff.failed();)
        eff = inherit(*chain[k], *chain[k]->sschname, eff.value());
    return eff;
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
    // From the last configuration to the first, so a superschema (which stands after every
    // configuration extending it) is resolved before them and its result is reused. `nearest`
    // maps a name to the first configuration of that name after the one being resolved: the one
    // its superschema search would find. Every configuration there resolved, or the walk would
    // have ended with its failure, which is the one nearest to the end of the list.
    std::vector<SchemaDef> out(schemas.size());
    std::unordered_map<std::string, std::size_t> nearest;
    for (std::size_t i = schemas.size(); i-- > 0;) {
        const SchemaDef& s = schemas[i];
        Failable<SchemaDef> eff = Failable<SchemaDef>::fail("");
        if (!s.sschname) {
            eff = schbase(hp, s);
        } else {
            auto parent = nearest.find(*s.sschname);
            eff = parent == nearest.end() ? noSuperschema(*s.sschname, s.schname)
                                          : inherit(s, *s.sschname, out[parent->second]);
        }
        if (eff.failed()) return R::fail(eff.message());
        out[i] = std::move(eff.value());
        nearest[s.schname] = i;
    }
    return R::ok(std::move(out));
}

std::vector<SchName> crsinh(const std::vector<SchName>& own, const std::vector<SchName>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return own;
    // Each own entry, in turn: a pattern is added at the end; a name already held (a NULL entry
    // never matches a plain name) changes nothing; any other plain name is added at the end; a
    // NULL entry drops every NULL entry so far and is added at the end. Dropped entries are only
    // marked until the end, so a long period costs time in proportion to its length.
    std::vector<SchName> out = parent;
    out.reserve(parent.size() + own.size());
    std::vector<bool> dropped(out.size(), false);
    NameSet names;
    std::vector<std::size_t> nulls;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].isName()) continue;
        if (isNullName(out[i].text))
            nulls.push_back(i);
        else
            names.insert(out[i].text);
    }
    for (const SchName& e : own) {
        if (e.isName()) {
            if (isNullName(e.text)) {
                for (std::size_t i : nulls) dropped[i] = true;
                nulls.assign(1, out.size());
            } else if (!names.insert(e.text).second) {
                continue;
            }
        }
        out.push_back(e);
        dropped.push_back(false);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!dropped[i]) {
            if (kept != i) out[kept] = std::move(out[i]);
            ++kept;
        }
    out.resize(kept);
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
    // The first block of each set name, by index into `out`; and for each block merged into so
    // far, the names of its basis (kept free of repeats from its first merge on).
    std::unordered_map<std::string, std::size_t> first;
    std::unordered_map<std::size_t, NameSet> joined;
    for (std::size_t i = 0; i < out.size(); ++i) first.emplace(out[i].blkname, i);
    for (const SchemaBlock& b : own) {
        auto at = first.find(b.blkname);
        if (at == first.end()) {
            first.emplace(b.blkname, out.size());
            out.push_back(b);
            continue;
        }
        SchemaBlock& q = out[at->second];
        if (b.blkcredit < q.blkcredit)
            return R::fail("block credit for set: " + b.blkname + " less in schema " + name + " than in superschema " +
                           parent);
        // The basis becomes q's followed by b's, later repeats dropped.
        auto [seen, fresh] = joined.try_emplace(at->second);
        if (fresh) {
            q.blkbasis = nub(std::move(q.blkbasis));
            seen->second.insert(q.blkbasis.begin(), q.blkbasis.end());
        }
        for (const std::string& n : b.blkbasis)
            if (seen->second.insert(n).second) q.blkbasis.push_back(n);
        q.blkcredit = b.blkcredit;
    }
    return R::ok(std::move(out));
}

}  // namespace vt
