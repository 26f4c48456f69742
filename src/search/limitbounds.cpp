/*
 * Proves, where it can, that no valid plan lies below a level, and answers false when it can't
 * tell. The constructor turns limits, rule comparisons and the credit total into rows, each a
 * range a credit sum must end in, and groups candidates into kinds of equal credit and rows.
 * provesNone weighs the terms left, sets each row's credit and the kinds still open, and looks for
 * a kept answer; on a miss judge tests rows alone, then search tries counts of the kinds on the
 * rows together. These steps share scratch members, so judgements can't overlap.
 */
#include "search/limitbounds.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "core/failure.h"
#include "planner/rules.h"

namespace vt {

namespace {

// The ends of a row without a minimum or without a maximum: beyond any credit a judgement sums
// (at most kFewCourses values of at most kSmallMagnitude each), so no sum reaches them.
constexpr std::int64_t kBelowAll = -(std::int64_t{1} << 62);
constexpr std::int64_t kAboveAll = std::int64_t{1} << 62;
// A row's credit in the relaxed search's state when every choice of the kinds left meets it.
constexpr std::int64_t kMet = std::numeric_limits<std::int64_t>::min();

// Credits and totals outside this range are refused before they are summed, which keeps the row
// sums away from the two ends above.
bool small(std::int64_t v) { return v >= -kSmallMagnitude && v <= kSmallMagnitude; }

// A huge limit is pulled in to the two ends, so that taking a sum of credits from it stays inside
// 64 bits.
std::int64_t clampLimit(std::int64_t v) { return std::clamp(v, kBelowAll, kAboveAll); }

// The raw bytes go in without a separator, so a key is unambiguous only if its fields come in a
// fixed order and width.
template <class T>
void append(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// The level before any search: the priors stand as the courses and totals so far, and the whole
// duration is left.
LimitBounds::Level LimitBounds::rootOf(const PlanRun& run) {
    return Level{run.rulePriors(), run.priorSofars(), run.commitments(), run.priorCredit(), run.maxDuration(), 0};
}

// An early return sets usable_ to false, and provesNone then proves nothing. The order of the rows
// is relied on by bit position, in the units' masks and in provesNone: limits, rule comparisons,
// the total, then the non-follow-on row.
LimitBounds::LimitBounds(const PlanRun& run) : hp_(run.runParams()) {
    const HP& h = *hp_;
    // Without comparisons there are no rule rows, and the proofs rest on the other rows alone.
    comparisons_ = ruleComparisons(h.valid);
    for (std::size_t l = 0; l < h.setlims.size(); ++l)
        rows_.push_back(
            Row{clampLimit(h.setlims[l].limlower), clampLimit(h.setlims[l].limupper), Row::Source::limit, l});
    if (comparisons_) {
        for (std::size_t i = 0; i < comparisons_->size(); ++i) {
            const SetComparison& c = (*comparisons_)[i];
            const std::int64_t k = clampLimit(c.constant);
            Row r{kBelowAll, kAboveAll, Row::Source::rule, i};
            // A one-sided relation sets one end and leaves the other open; the remaining relation
            // sets both, so equality with 12 becomes the range 12 to 12.
            if (c.rel != SetComparison::Rel::le) r.lo = k;
            if (c.rel != SetComparison::Rel::ge) r.hi = k;
            rows_.push_back(r);
        }
    }
    const Courses& candidates = run.candidates();
    const std::int64_t priorCredit = run.priorCredit();
    totalC_ = h.totalC;
    // The two extra rows are the total and the non-follow-on credit, added further down. Row sets
    // are 64-bit masks, so kMostRows must not exceed 64.
    if (rows_.size() + 2 > kMostRows || candidates.size() > kFewCourses || !small(totalC_) || !small(priorCredit) ||
        !small(h.creditPerSem)) {
        usable_ = false;
        return;
    }
    try {
        // The follow-on courses, and the most credit they add to one term.
        std::int64_t followCredit = 0;
        for (const Course& c : candidates) {
            const std::int64_t cr = credit(c);
            // A negative credit would break the reach sums, which rely on an added course never
            // lowering a row.
            if (cr < 0 || cr > kSmallMagnitude) {
                usable_ = false;
                return;
            }
            if (!isCourseC(c)) continue;
            for (const Course& f : nexts(c)) {
                if (!isCourseC(f)) continue;
                if (followKeys_.size() <= f->nameKey) followKeys_.resize(f->nameKey + 1, false);
                followKeys_[f->nameKey] = true;
            }
        }
        // This needs followKeys_ complete, hence the second pass. All follow-ons falling in one
        // term is the extreme case, so their whole sum is taken.
        for (const Course& c : candidates)
            if (isFollowOn(c)) followCredit += credit(c);
        if (!small(followCredit)) {
            usable_ = false;
            return;
        }

        // Each term's most credit in the primary phase, and the most credit of a term's prescribed
        // courses; a prescribed NULL pseudo-course that is a priority counts in the primary phase's
        // fixed credit, which the row of the total less follow-ons leaves out.
        std::int64_t prescribedMost = 0;
        bool nullPriority = false;
        for (const Courses& line : run.choiceSemsCourses()) {
            std::int64_t nulls = 0, fixed = 0, plain = 0;
            for (const Course& c : line) {
                const std::int64_t cr = credit(c);
                if (!small(cr)) {
                    usable_ = false;
                    return;
                }
                if (isNullC(c)) {
                    nulls += cr;
                    nullPriority = nullPriority || priopred(h, c);
                } else {
                    plain += std::max<std::int64_t>(0, cr);
                }
                fixed += std::max<std::int64_t>(0, cr);
            }
            if (!small(nulls) || !small(fixed)) {
                usable_ = false;
                return;
            }
            // With 18 credits a term, 3 of them NULL, 6 prescribed in all and 4 of follow-ons, the
            // most is max(0, 15, 10) = 15.
            termMost_.push_back(std::max({std::int64_t{0}, h.creditPerSem - nulls, fixed + followCredit}));
            prescribedMost = std::max(prescribedMost, plain);
        }
        laterTermMost_ = std::max({std::int64_t{0}, h.creditPerSem, followCredit});

        rows_.push_back(Row{totalC_, kAboveAll, Row::Source::total, 0});
        // With a total of 120, prescribed courses of up to 9 in a term and no prior credit, the
        // upper end is max(120, 128, 0) = 128: one short of the total, then a prescribed term on
        // top.
        if (!nullPriority)
            rows_.push_back(Row{kBelowAll, std::max({totalC_, totalC_ - 1 + prescribedMost, priorCredit}),
                                Row::Source::nonFollow, 0});

        // The candidates' units, each distinct credit and set membership of a course's records once.
        const std::size_t nLims = h.setlims.size();
        const std::size_t nRule = comparisons_ ? comparisons_->size() : 0;
        for (const Course& c : candidates) {
            const std::int64_t cr = credit(c);
            std::uint64_t rows = 0;
            // A course without credit moves no row and gets no kind. It still gets a unit, because
            // a commitment to it is judged by whether a unit is left.
            if (cr > 0) {
                for (std::size_t l = 0; l < nLims; ++l)
                    if (h.setlims[l].limset(c)) rows |= std::uint64_t{1} << l;
                std::uint64_t rule = 0;
                if (!ruleRowsOf(c, rule)) {
                    usable_ = false;
                    return;
                }
                rows |= rule << nLims;
                rows |= std::uint64_t{1} << (nLims + nRule);
                if (!nullPriority && !isFollowOn(c)) rows |= std::uint64_t{1} << (nLims + nRule + 1);
            }
            std::vector<std::size_t>* of = nullptr;
            if (isCourseC(c)) {
                if (keyUnits_.size() <= c->nameKey) keyUnits_.resize(c->nameKey + 1);
                of = &keyUnits_[c->nameKey];
            } else {
                bool added = false;
                const std::uint32_t i = pseudo_.numberOf(c.get(), &added);
                if (added) pseudoUnits_.emplace_back();
                of = &pseudoUnits_[i];
            }
            // Records of one course that count alike are one choice. Records that differ stay
            // separate units, so the relaxed choice may take both; that only widens what it
            // allows.
            if (std::any_of(of->begin(), of->end(),
                            [&](std::size_t u) { return units_[u].rows == rows && units_[u].credit == cr; }))
                continue;
            std::size_t kind = kNoKind;
            // Units with the same credit and rows are interchangeable, so only their number
            // matters: ten alike are one kind with count 10, and the search picks a number from 0
            // to 10 instead of one of 1024 subsets.
            if (cr > 0) {
                auto same = std::find_if(kindsOfRun_.begin(), kindsOfRun_.end(),
                                         [&](const Kind& k) { return k.rows == rows && k.credit == cr; });
                kind = static_cast<std::size_t>(same - kindsOfRun_.begin());
                if (same == kindsOfRun_.end()) kindsOfRun_.push_back(Kind{rows, cr, 0});
                ++kindsOfRun_[kind].count;
            }
            of->push_back(units_.size());
            units_.push_back(Unit{rows, cr, kind, 0});
        }
    } catch (const std::exception&) {
        // A test that fails is left to fail where the search asks it.
        usable_ = false;
        return;
    }
    counts_.assign(kindsOfRun_.size(), 0);
    cur_.assign(rows_.size(), 0);
}

bool LimitBounds::isFollowOn(const Course& c) const {
    return isCourseC(c) && c->nameKey < followKeys_.size() && followKeys_[c->nameKey];
}

// The list returned lies in a vector that may grow when another pseudo-course is numbered, so
// finish with it before asking for the next.
const std::vector<std::size_t>& LimitBounds::unitsOf(const Course& c) {
    static const std::vector<std::size_t> none;
    if (isCourseC(c)) return c->nameKey < keyUnits_.size() ? keyUnits_[c->nameKey] : none;
    // (A record of the run that is no candidate is numbered too, with no units.)
    bool added = false;
    const std::uint32_t i = pseudo_.numberOf(c.get(), &added);
    if (added) pseudoUnits_.emplace_back();
    return pseudoUnits_[i];
}

// The mark is the number of the current judgement, so raising judgement_ puts all units back
// without a pass over them. The check keeps a unit reached twice, say through a block and on its
// own, from lowering its kind's count twice.
void LimitBounds::takeOut(std::size_t u) {
    Unit& unit = units_[u];
    if (unit.gone == judgement_) return;
    unit.gone = judgement_;
    if (unit.kind != kNoKind) --counts_[unit.kind];
}

// True when even the fullest terms left can't bring the primary credit to the total; false proves
// nothing.
bool LimitBounds::termsShort(const Level& level) const {
    if (level.primaryCredit >= totalC_ || !small(level.primaryCredit)) return false;
    // The prescribed terms one by one, then those after the prescription, all alike.
    const std::int64_t k = std::max<std::int64_t>(0, level.termsLeft);
    std::int64_t most = level.primaryCredit;
    std::int64_t t = 0;
    for (std::size_t i = level.prescribedAt; t < k && i < termMost_.size(); ++i, ++t) {
        most += termMost_[i];
        if (most >= totalC_) return false;
    }
    if (t == k || laterTermMost_ <= 0) return true;
    // Rounded up: with a total of 120, 100 reached and 15 a later term, need is (20 + 14) / 15 =
    // 2, so the level is short with fewer than 2 later terms left.
    const std::int64_t need = (totalC_ - most + laterTermMost_ - 1) / laterTermMost_;
    return need > k - t;
}

// Looks for a row h whose maximum is too low for the minimums of other rows. A needy row counts
// against h only if its undecided kinds all lie in h too and share none with the rows already
// counted, so each credit it still needs also lands in h, once. With 6 left in h and two such rows
// 4 short each, 8 > 6 is a clash. The choice of rows is greedy, so false does not mean there is no
// clash.
bool LimitBounds::sumsClash(std::size_t k) const {
    // The undecided kinds: k and after.
    auto undecided = [k](std::size_t w) -> std::uint64_t {
        // For k = 70, word 0 is wholly decided and gives 0, and word 1 gives all bits but its
        // lowest 6.
        if ((w + 1) * 64 <= k) return 0;
        if (w * 64 >= k) return ~std::uint64_t{0};
        return ~std::uint64_t{0} << (k % 64);
    };
    // The rows still short of their minimum, most short first.
    std::size_t needy[kMostRows];
    std::size_t nNeedy = 0;
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        if (rows_[r].lo <= cur_[r]) continue;
        std::size_t i = nNeedy++;
        for (; i > 0 && rows_[needy[i - 1]].lo - cur_[needy[i - 1]] < rows_[r].lo - cur_[r]; --i) needy[i] = needy[i - 1];
        needy[i] = r;
    }
    if (nNeedy == 0) return false;
    // This must hold words_ words: there are at most as many kinds as candidates, and kFewCourses
    // has to be a multiple of 64 for the division to leave enough room.
    std::uint64_t used[kFewCourses / 64];
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t h = static_cast<std::size_t>(__builtin_ctzll(m));
        if (rows_[h].hi >= kAboveAll) continue;
        const std::int64_t room = rows_[h].hi - cur_[h];
        std::fill(used, used + words_, 0);
        std::int64_t needs = 0;
        for (std::size_t i = 0; i < nNeedy; ++i) {
            const std::size_t r = needy[i];
            if (r == h) continue;
            const std::uint64_t* in = &kindsIn_[r * words_];
            const std::uint64_t* within = &kindsIn_[h * words_];
            bool fits = true;
            for (std::size_t w = 0; fits && w < words_; ++w) {
                const std::uint64_t mine = in[w] & undecided(w);
                fits = (mine & ~within[w]) == 0 && (mine & used[w]) == 0;
            }
            if (!fits) continue;
            for (std::size_t w = 0; w < words_; ++w) used[w] |= in[w] & undecided(w);
            needs += rows_[r].lo - cur_[r];
            if (needs > room) return true;
        }
    }
    return false;
}

// Asks each comparison's set about a record once and keeps the answer as a mask, with -1 for not
// yet asked. If a test throws, the entry stays -1 and false is returned, which makes the caller
// give up its proof.
bool LimitBounds::ruleRowsOf(const Course& c, std::uint64_t& rows) {
    rows = 0;
    if (!comparisons_) return true;
    bool added = false;
    const std::uint32_t i = records_.numberOf(c.get(), &added);
    if (added) ruleRows_.push_back(-1);
    if (ruleRows_[i] < 0) {
        try {
            std::uint64_t m = 0;
            for (std::size_t k = 0; k < comparisons_->size(); ++k)
                if ((*comparisons_)[k].set(c)) m |= std::uint64_t{1} << k;
            ruleRows_[i] = static_cast<std::int64_t>(m);
        } catch (const std::exception&) {
            return false;
        }
    }
    rows = static_cast<std::uint64_t>(ruleRows_[i]);
    return true;
}

// Rows outside active_ are left alone, so a caller may pass bits for rows this judgement doesn't
// use. A negative credit undoes an earlier call.
void LimitBounds::add(std::uint64_t rows, std::int64_t credit) {
    for (std::uint64_t m = rows & active_; m; m &= m - 1) cur_[static_cast<std::size_t>(__builtin_ctzll(m))] += credit;
}

// Two states that differ only in rows already sure to be met get the same key, so what was ruled
// out for one serves the other. The key names no rows: it holds only within one judgement, where
// active_ stays fixed during the search.
void LimitBounds::stateAt(std::size_t k) {
    state_.clear();
    append(state_, static_cast<std::uint32_t>(k));
    const std::size_t n = rows_.size();
    const std::int64_t* reach = &reach_[k * n];
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        const bool met = cur_[r] >= rows_[r].lo && cur_[r] + reach[r] <= rows_[r].hi;
        append(state_, met ? kMet : cur_[r]);
    }
}

// Decides how many of kind k to take, then goes on to the next. False means no choice from here
// fits the active rows; true means one was found or the budget ran out, which exhausted_ tells
// apart.
bool LimitBounds::search(std::size_t k) {
    if (++steps_ > kBudget) {
        exhausted_ = true;
        return true;
    }
    const std::size_t n = rows_.size();
    const std::int64_t* reach = &reach_[k * n];
    const std::int64_t* step = &step_[k * n];
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        const std::int64_t c = cur_[r];
        if (c > rows_[r].hi || c + reach[r] < rows_[r].lo) return false;
        // The kinds left add a multiple of their credits' common divisor: one must fit the range.
        if (step[r] > 0) {
            // If the kinds left all carry 4 credits and the row needs 5 to 7 more, least is (5 +
            // 3) / 4 * 4 = 8, above 7, so nothing fits.
            const std::int64_t need = std::max<std::int64_t>(0, rows_[r].lo - c);
            const std::int64_t least = (need + step[r] - 1) / step[r] * step[r];
            if (least > rows_[r].hi - c) return false;
        }
    }
    if (k == kinds_.size()) return true;
    stateAt(k);
    if (ruledOut_.count(state_)) return false;
    // Copied because the deeper calls overwrite state_.
    std::string state = state_;
    if (sumsClash(k)) {
        ruledOut_.insert(std::move(state));
        return false;
    }
    const Kind& kind = kinds_[k];
    // The counts of this kind each of its rows allows, given what the later kinds can add.
    std::int64_t most = kind.count, least = 0;
    const std::int64_t* later = &reach_[(k + 1) * n];
    for (std::uint64_t m = kind.rows & active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        most = std::min(most, (rows_[r].hi - cur_[r]) / kind.credit);
        const std::int64_t need = rows_[r].lo - cur_[r] - later[r];
        if (need > 0) least = std::max(least, (need + kind.credit - 1) / kind.credit);
    }
    for (std::int64_t c = most; c >= least; --c) {
        add(kind.rows, c * kind.credit);
        const bool found = search(k + 1);
        // Taken back before the result is looked at, so cur_ is unchanged for the caller on both
        // ways out.
        add(kind.rows, -c * kind.credit);
        if (found) return true;
    }
    // A search out of budget has returned true above, so an unfinished state never gets in here.
    ruledOut_.insert(std::move(state));
    return false;
}

// True is a proof that the level holds no valid plan; false covers both a possible plan and an
// input too large to judge. The cheap test of the terms comes first and needs none of the row
// state.
bool LimitBounds::provesNone(const Level& level) {
    if (!usable_ || level.sofar.size() > kFewCourses || level.commitments.size() > kFewCourses) return false;
    if (termsShort(level)) {
        ++proved_;
        ++byTerms_;
        return true;
    }
    const std::size_t n = rows_.size();
    std::fill(cur_.begin(), cur_.end(), 0);
    active_ = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const Row& row = rows_[r];
        if (row.source == Row::Source::limit) {
            // Only the limits the running totals reach are checked at the plan's end.
            if (row.index >= level.xsofars.size()) continue;
            if (!small(level.xsofars[row.index])) return false;
            // The running total already has the courses so far in it, so the loop over level.sofar
            // adds to the other rows only, which start at 0.
            cur_[r] = level.xsofars[row.index];
        }
        active_ |= std::uint64_t{1} << r;
    }
    const std::size_t nLims = hp_->setlims.size();
    const std::size_t nRule = comparisons_ ? comparisons_->size() : 0;
    const std::uint64_t totalRow = std::uint64_t{1} << (nLims + nRule);
    const std::uint64_t nonFollowRow = totalRow << 1;
    ++judgement_;
    for (std::size_t k = 0; k < kindsOfRun_.size(); ++k) counts_[k] = kindsOfRun_[k].count;
    // The courses so far: their credit, and the candidates of their courses out of the choice.
    for (const Course& c : level.sofar) {
        const std::int64_t cr = credit(c);
        if (!small(cr)) return false;
        std::uint64_t rows = totalRow;
        if (!isFollowOn(c)) rows |= nonFollowRow;
        std::uint64_t rule = 0;
        if (!ruleRowsOf(c, rule)) return false;
        add(rows | rule << nLims, cr);
        if (isBlockC(c)) {
            for (const Course& b : exempts(c))
                for (std::size_t u : unitsOf(b)) takeOut(u);
        } else {
            for (std::size_t u : unitsOf(c)) takeOut(u);
        }
    }
    // The commitments: the credit of a course whose candidates agree, already taken.
    for (const Course& c : level.commitments) {
        if (!isCourseC(c)) continue;
        const std::vector<std::size_t>& units = unitsOf(c);
        // This also holds for an empty list, so a commitment to a course without any candidate
        // proves the level empty as well.
        if (std::all_of(units.begin(), units.end(), [&](std::size_t u) { return units_[u].gone == judgement_; })) {
            ++proved_;
            return true;
        }
        // When a course's records differ in credit or rows, which one will be taken is open, so
        // its units stay among the choices.
        if (units.size() != 1) continue;
        takeOut(units[0]);
        add(units_[units[0]].rows, units_[units[0]].credit);
    }

    // The key has to be built before judge runs, because judge drops rows from active_. Levels
    // with the same row credits and open counts share an answer, whatever courses led there.
    key_.clear();
    append(key_, active_);
    for (std::uint64_t m = active_; m; m &= m - 1) append(key_, cur_[static_cast<std::size_t>(__builtin_ctzll(m))]);
    for (std::int64_t c : counts_) append(key_, static_cast<std::uint16_t>(c));
    if (auto it = kept_.find(key_); it != kept_.end()) {
        if (it->second) ++proved_;
        return it->second;
    }
    // Dropping the answers costs only judging them again.
    if (kept_.size() >= kMostKept) kept_.clear();
    const bool none = judge();
    kept_.emplace(key_, none);
    if (none) ++proved_;
    return none;
}

// Tests one row by itself: can some choice of the kinds in it bring its credit into range? It
// reads the tables for all kinds, so judge must have filled reach_ and step_.
bool LimitBounds::rowReachable(std::size_t r) {
    const Row& row = rows_[r];
    const std::int64_t reach = reach_[r];
    const std::int64_t lo = std::max<std::int64_t>(0, row.lo - cur_[r]);
    const std::int64_t hi = std::min(reach, row.hi - cur_[r]);
    if (lo > hi) return false;
    const std::int64_t step = step_[r];
    if (step == 0) return true;  // (lo is 0)
    const std::int64_t from = (lo + step - 1) / step, to = hi / step;
    if (from > to) return false;
    const std::int64_t top = reach / step;
    // Too many sums to list: true here leaves the row to the search.
    if (top > kMostSums) return true;
    // The sums as multiples of the step, each kind's count split in powers of two.
    const std::size_t words = static_cast<std::size_t>(top / 64 + 1);
    sums_.assign(words, 0);
    sums_[0] = 1;
    for (const Kind& kind : kinds_) {
        if (!((kind.rows >> r) & 1)) continue;
        const std::int64_t each = kind.credit / step;
        // A count of 5 splits into 1, 2 and 2, whose subsets give each number from 0 to 5, so
        // three shifts do the work of five.
        for (std::int64_t left = kind.count, part = 1; left > 0; part *= 2) {
            const std::int64_t take = std::min(part, left);
            left -= take;
            const std::size_t shift = static_cast<std::size_t>(take * each);
            const std::size_t ws = shift / 64, bs = shift % 64;
            // Going down from the top word, each step reads words not yet changed by this part;
            // going up would let one part be taken repeatedly.
            for (std::size_t w = words; w-- > ws;) {
                std::uint64_t v = sums_[w - ws] << bs;
                if (bs && w > ws) v |= sums_[w - ws - 1] >> (64 - bs);
                sums_[w] |= v;
            }
        }
    }
    for (std::int64_t s = from; s <= to; ++s)
        if ((sums_[static_cast<std::size_t>(s / 64)] >> (s % 64)) & 1) return true;
    return false;
}

// Returns true when the rows can't all be met. It works from cur_, counts_ and active_ as
// provesNone left them.
bool LimitBounds::judge() {
    const std::size_t n = rows_.size();
    // The kinds left, those that carry most credit first: deciding them narrows the others most.
    kinds_.clear();
    for (std::size_t k = 0; k < kindsOfRun_.size(); ++k)
        if (counts_[k] > 0) kinds_.push_back(Kind{kindsOfRun_[k].rows, kindsOfRun_[k].credit, counts_[k]});
    std::stable_sort(kinds_.begin(), kinds_.end(),
                     [](const Kind& a, const Kind& b) { return a.credit * a.count > b.credit * b.count; });
    reach_.assign((kinds_.size() + 1) * n, 0);
    step_.assign((kinds_.size() + 1) * n, 0);
    // Filled from the end, entry k tells what kinds k and after can still add to each row: the sum
    // of their credits, and their common divisor, 0 when none counts in the row. With kinds of 4
    // and 6 credits the divisor is 2.
    for (std::size_t k = kinds_.size(); k-- > 0;)
        for (std::size_t r = 0; r < n; ++r) {
            const bool in = (kinds_[k].rows >> r) & 1;
            reach_[k * n + r] = reach_[(k + 1) * n + r] + (in ? kinds_[k].credit * kinds_[k].count : 0);
            step_[k * n + r] = in ? std::gcd(step_[(k + 1) * n + r], kinds_[k].credit) : step_[(k + 1) * n + r];
        }
    // Rows that every choice meets say nothing; a row no choice meets says all.
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        if (cur_[r] >= rows_[r].lo && cur_[r] + reach_[r] <= rows_[r].hi) {
            active_ &= ~(std::uint64_t{1} << r);
        } else if (!rowReachable(r)) {
            return true;
        }
    }
    if (!active_) return false;
    words_ = (kinds_.size() + 63) / 64;
    // One bit set of kinds for each row, in the order of kinds_, so that sumsClash can compare
    // rows a word at a time.
    kindsIn_.assign(n * words_, 0);
    for (std::size_t k = 0; k < kinds_.size(); ++k)
        for (std::size_t r = 0; r < n; ++r)
            if ((kinds_[k].rows >> r) & 1) kindsIn_[r * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
    steps_ = 0;
    exhausted_ = false;
    ruledOut_.clear();
    const bool found = search(0);
    mostSteps_ = std::max(mostSteps_, steps_);
    if (exhausted_) ++gaveUp_;
    // A spent budget is no proof, so it answers as a found choice does.
    if (found || exhausted_) return false;
    if (steps_ > 1) ++relaxed_;
    return true;
}

}  // namespace vt
