#include "search/limitbounds.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/failure.h"

namespace vt {

namespace {

// The ends of a row without a minimum or without a maximum: beyond any credit a judgement sums
// (at most kFewCourses values of at most kSmallMagnitude each), so no sum reaches them.
constexpr std::int64_t kBelowAll = -(std::int64_t{1} << 62);
constexpr std::int64_t kAboveAll = std::int64_t{1} << 62;

bool small(std::int64_t v) { return v >= -kSmallMagnitude && v <= kSmallMagnitude; }

std::int64_t clampLimit(std::int64_t v) { return std::clamp(v, kBelowAll, kAboveAll); }

}  // namespace

LimitBounds::LimitBounds(HPRef hp, const Courses& candidates) : hp_(std::move(hp)) {
    const HP& h = *hp_;
    comparisons_ = ruleComparisons(h.valid);
    for (std::size_t l = 0; l < h.setlims.size(); ++l)
        rows_.push_back(Row{clampLimit(h.setlims[l].limlower), clampLimit(h.setlims[l].limupper), true, l});
    if (comparisons_) {
        for (std::size_t i = 0; i < comparisons_->size(); ++i) {
            const SetComparison& c = (*comparisons_)[i];
            const std::int64_t k = clampLimit(c.constant);
            Row r{kBelowAll, kAboveAll, false, i};
            if (c.rel != SetComparison::Rel::le) r.lo = k;
            if (c.rel != SetComparison::Rel::ge) r.hi = k;
            rows_.push_back(r);
        }
    }
    if (rows_.size() > kMostRows || candidates.size() > kFewCourses) {
        usable_ = false;
        return;
    }
    const std::size_t nLims = h.setlims.size();
    // The candidates by kind: the rows each is in and its credit.
    try {
        for (const Course& c : candidates) {
            const std::int64_t cr = credit(c);
            if (cr < 0 || cr > kSmallMagnitude) {
                usable_ = false;
                return;
            }
            if (cr == 0) continue;
            std::uint64_t rows = 0;
            for (std::size_t l = 0; l < nLims; ++l)
                if (h.setlims[l].limset(c)) rows |= std::uint64_t{1} << l;
            std::uint64_t rule = 0;
            if (!ruleRowsOf(c, rule)) {
                usable_ = false;
                return;
            }
            rows |= rule << nLims;
            auto same = std::find_if(kinds_.begin(), kinds_.end(),
                                     [&](const Kind& k) { return k.rows == rows && k.credit == cr; });
            if (same == kinds_.end())
                kinds_.push_back(Kind{rows, cr, 1});
            else
                ++same->count;
        }
    } catch (const std::exception&) {
        // A test that fails is left to fail where the search asks it.
        usable_ = false;
        return;
    }
    // The kinds that carry most credit first: deciding them narrows the others most.
    std::stable_sort(kinds_.begin(), kinds_.end(),
                     [](const Kind& a, const Kind& b) { return a.credit * a.count > b.credit * b.count; });
    const std::size_t n = rows_.size();
    reach_.assign((kinds_.size() + 1) * n, 0);
    for (std::size_t k = kinds_.size(); k-- > 0;)
        for (std::size_t r = 0; r < n; ++r)
            reach_[k * n + r] = reach_[(k + 1) * n + r] +
                                ((kinds_[k].rows >> r) & 1 ? kinds_[k].credit * kinds_[k].count : 0);
    cur_.assign(n, 0);
    words_ = (kinds_.size() + 63) / 64;
    kindsIn_.assign(n * words_, 0);
    for (std::size_t k = 0; k < kinds_.size(); ++k)
        for (std::size_t r = 0; r < n; ++r)
            if ((kinds_[k].rows >> r) & 1) kindsIn_[r * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
}

bool LimitBounds::sumsClash(std::size_t k) const {
    // The undecided kinds: k and after.
    auto undecided = [k](std::size_t w) -> std::uint64_t {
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

void LimitBounds::add(std::uint64_t rows, std::int64_t credit) {
    for (std::uint64_t m = rows & active_; m; m &= m - 1) cur_[static_cast<std::size_t>(__builtin_ctzll(m))] += credit;
}

bool LimitBounds::search(std::size_t k) {
    if (++steps_ > kBudget) {
        exhausted_ = true;
        return true;
    }
    const std::size_t n = rows_.size();
    const std::int64_t* reach = &reach_[k * n];
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        if (cur_[r] > rows_[r].hi || cur_[r] + reach[r] < rows_[r].lo) return false;
    }
    if (sumsClash(k)) return false;
    if (k == kinds_.size()) return true;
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
        add(kind.rows, -c * kind.credit);
        if (found) return true;
    }
    return false;
}

bool LimitBounds::provesNone(const Courses& sofar, const Sofars& xsofars) {
    if (!usable_ || sofar.size() > kFewCourses) return false;
    const std::size_t n = rows_.size();
    std::fill(cur_.begin(), cur_.end(), 0);
    active_ = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const Row& row = rows_[r];
        if (row.limit) {
            // Only the limits the running totals reach are checked at the plan's end.
            if (row.index >= xsofars.size()) continue;
            if (!small(xsofars[row.index])) return false;
            cur_[r] = xsofars[row.index];
        }
        active_ |= std::uint64_t{1} << r;
    }
    const std::size_t nLims = hp_->setlims.size();
    if (comparisons_) {
        for (const Course& c : sofar) {
            const std::int64_t cr = credit(c);
            if (!small(cr)) return false;
            std::uint64_t rule = 0;
            if (!ruleRowsOf(c, rule)) return false;
            add(rule << nLims, cr);
        }
    }
    key_.assign(reinterpret_cast<const char*>(&active_), sizeof active_);
    for (std::uint64_t m = active_; m; m &= m - 1)
        key_.append(reinterpret_cast<const char*>(&cur_[static_cast<std::size_t>(__builtin_ctzll(m))]),
                    sizeof(std::int64_t));
    if (auto it = kept_.find(key_); it != kept_.end()) {
        if (it->second) ++proved_;
        return it->second;
    }
    if (kept_.size() >= kMostKept) kept_.clear();
    const bool none = judge();
    kept_.emplace(key_, none);
    if (none) ++proved_;
    return none;
}

bool LimitBounds::judge() {
    // Rows that every choice meets say nothing.
    for (std::uint64_t m = active_; m; m &= m - 1) {
        const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(m));
        if (cur_[r] >= rows_[r].lo && cur_[r] + reach_[r] <= rows_[r].hi) active_ &= ~(std::uint64_t{1} << r);
    }
    if (!active_) return false;
    steps_ = 0;
    exhausted_ = false;
    const bool found = search(0);
    if (found || exhausted_) return false;
    if (steps_ > 1) ++relaxed_;
    return true;
}

}  // namespace vt
