/*
 * Orders study terms, decides which courses a term offers and steps from one term to the next.
 * Years are compared first, and only within one year does monot compare the term names against the
 * name list. The offering filter builds on these comparisons, and nsys repeats nsy into an endless
 * sequence.
 */
#include "planner/studyterms.h"

#include <memory>

#include "core/checked.h"
#include "core/failure.h"

namespace vt {

bool cftimeGE(const TermNames& seq, const std::string& t, std::int64_t y, const std::optional<When>& last) {
    if (!last) return true;
    if (y < last->wyr) return true;
    if (y > last->wyr) return false;
    return monot(seq, t, last->wsm);
}

bool cstimeLE(const TermNames& seq, const std::optional<When>& first, const std::string& t, std::int64_t y) {
    if (!first) return true;
    if (first->wyr < y) return true;
    if (first->wyr > y) return false;
    return monot(seq, first->wsm, t);
}

// A missing term on either side counts as in order.
bool syleq(const HP& hp, const std::optional<When>& a, const std::optional<When>& b) {
    if (!a || !b) return true;
    return cstimeLE(hp.semseq, a, b->wsm, b->wyr);
}

bool offered(const HP& hp, const Course& c, const When& w) {
    if (!cterms(c)(w.wsm, w.wyr)) return false;
    if (!isCourseC(c)) return true;  // only plain courses have an offering window
    return cftimeGE(hp.semseq, w.wsm, w.wyr, c->cfy) && cstimeLE(hp.semseq, c->csy, w.wsm, w.wyr);
}

// Pools match by pointer, not by content: an equal list held elsewhere gets its own table, its
// answers starting at -1.
std::vector<signed char>& OfferMemo::answersFor(const std::shared_ptr<const Courses>& pool, const When& term) {
    for (Table& t : tables_)
        if (t.pool == pool && t.term == term) return t.answers;
    tables_.push_back(Table{pool, term, std::vector<signed char>(pool->size(), -1)});
    return tables_.back().answers;
}

Courses courses(const HP& hp, const Courses& xs, const When& w) {
    Courses out;
    for (const Course& c : xs)
        if (offered(hp, c, w)) out.push_back(c);
    return out;
}

// The year advances only on wrapping: with names A, B, the term after A 5 is B 5, and after B 5
// comes A 6. A name not in the list throws.
When nsy(const TermNames& seq, const When& w) {
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i] != w.wsm) continue;
        if (i + 1 < seq.size()) return When{seq[i + 1], w.wyr};
        return When{seq.front(), checkedAdd(w.wyr, 1, "nsy")};
    }
    throw Fatal("can't find " + w.wsm + " in nsy/ssq");
}

Seq<When> nsys(TermNames seq, When start) {
    // The step function shares ownership of the names, so they live as long as the sequence can
    // call it.
    auto names = std::make_shared<const TermNames>(std::move(seq));
    return iterate(std::move(start), [names](const When& w) { return nsy(*names, w); });
}

}  // namespace vt
