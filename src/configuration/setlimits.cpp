/*
 * Merges set credit limits so that a configuration can tighten what prevails but not loosen it, a
 * lower limit of 0 apart. tfinhs passes its own limits one by one through tfinh, which changes a
 * copy and returns either the new list or a refusal. setlimsTotals brings the parameters' limits
 * into the same form.
 */
#include "configuration/setlimits.h"

#include "catalogue/text.h"

namespace vt {

Failable<std::vector<SchemaTotal>> tfinh(const std::string& name, const SchemaTotal& e,
                                         const std::vector<SchemaTotal>& list) {
    using R = Failable<std::vector<SchemaTotal>>;
    std::vector<SchemaTotal> out = list;
    for (SchemaTotal& p : out) {
        if (p.totset != e.totset) continue;
        // With a prevailing lower limit of 10, an own 12 gives 12, an own 5 is refused, and an own
        // 0 passes and becomes the merged limit.
        if (e.totatleast != 0 && e.totatleast < p.totatleast)
            return R::fail("lower limit for set: " + e.totset + "(" + showInt(e.totatleast) +
                           ") in configuration: " + name + " below prevailing limit (" + showInt(p.totatleast) + ")");
        std::optional<std::int64_t> upper;
        // An absent upper limit means none: nothing prevailing and an own 20 give 20, a prevailing
        // 20 stays when the own is absent, and 25 against 20 is refused.
        if (!p.totatmost)
            upper = e.totatmost;
        else if (!e.totatmost)
            upper = p.totatmost;
        else if (*e.totatmost > *p.totatmost)
            return R::fail("upper limit for set: " + e.totset + " in configuration: " + name +
                           " above prevailing limit");
        else
            upper = e.totatmost;
        p = SchemaTotal{e.totset, e.totatleast, upper};
        return R::ok(std::move(out));
    }
    out.push_back(e);
    return R::ok(std::move(out));
}

Failable<std::vector<SchemaTotal>> tfinhs(const std::string& name, const std::vector<SchemaTotal>& own,
                                          const std::vector<SchemaTotal>& prevailing) {
    using R = Failable<std::vector<SchemaTotal>>;
    if (own.empty()) return R::ok(prevailing);
    if (prevailing.empty()) return R::ok(own);
    std::vector<SchemaTotal> running = prevailing;
    for (const SchemaTotal& e : own) {
        R r = tfinh(name, e, running);
        // The value may be taken only after this test, as a failed result holds a message instead.
        if (r.failed()) return r;
        running = std::move(r.value());
    }
    return R::ok(std::move(running));
}

std::vector<SchemaTotal> setlimsTotals(const std::vector<SetLimit>& setlims) {
    std::vector<SchemaTotal> out;
    out.reserve(setlims.size());
    for (const SetLimit& l : setlims)
        out.push_back(SchemaTotal{l.limname, l.limlower,
                                  l.limupper == kNoUpperLimit ? std::nullopt : std::optional<std::int64_t>(l.limupper)});
    return out;
}

}  // namespace vt
