#pragma once
// Offerings of courses in study terms, and the endless sequence of study terms.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"

namespace vt {

using TermNames = std::vector<std::string>;

// The term (t, y) lies at or before the last offering, or there is none.
bool cftimeGE(const TermNames& seq, const std::string& t, std::int64_t y, const std::optional<When>& last);
// The first offering lies at or before the term (t, y), or there is none.
bool cstimeLE(const TermNames& seq, const std::optional<When>& first, const std::string& t, std::int64_t y);
// a lies at or before b, or either is absent.
bool syleq(const HP& hp, const std::optional<When>& a, const std::optional<When>& b);

// The course may be taken in the term (its own test, then the last and first offering).
bool offered(const HP& hp, const Course& c, const When& w);
// Whether each entry of a planning run's course pools is offered in a term, asked once per entry
// and term: every level of a plan tree asks it of its whole remaining pool, and the answers are
// facts of the record. One memo serves one run (one HP); it keeps the pools it answers for.
class OfferMemo {
public:
    // The answers for the pool's entries in the term: -1 not asked yet, else 0 or 1 (offeredIn).
    std::vector<signed char>& answersFor(const std::shared_ptr<const Courses>& pool, const When& term);
    // offered(hp, entry, term) for the entry at i, from the answers when known.
    static bool offeredIn(const HP& hp, std::vector<signed char>& answers, const Courses& pool, std::size_t i,
                          const When& term) {
        if (answers[i] < 0) answers[i] = offered(hp, pool[i], term) ? 1 : 0;
        return answers[i] != 0;
    }

private:
    struct Table {
        std::shared_ptr<const Courses> pool;
        When term;
        std::vector<signed char> answers;
    };
    std::vector<Table> tables_;
};

// The courses of xs offered in the term, in list order.
Courses courses(const HP& hp, const Courses& xs, const When& w);

// The next study term; "can't find <t> in nsy/ssq" when the term name is not in seq.
When nsy(const TermNames& seq, const When& w);
// The endless sequence start, nsy start, ... (each next term computed when first needed).
Seq<When> nsys(TermNames seq, When start);

}  // namespace vt
