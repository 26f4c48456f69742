#pragma once
// Which of a run's limited sets a record belongs to, asked once per record and set.
//
// Every course of every term choice is summed into the running totals, and every candidate of
// every fill is measured against each limit; the answers are pure facts of the record, so one
// table per planning run keeps them. Each answer is asked of the set's own test the first time it
// is needed, so a test that fails still fails where it did. The table answers only for the list
// of limits it was made for (the run's parameters record's own list, by address), and, like the
// other planner indexes, needs the records to outlive it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "planner/recordindex.h"

namespace vt {

class LimitRows {
public:
    explicit LimitRows(HPRef hp)
        : hp_(std::move(hp)), width_(hp_->setlims.size()), groupWidth_(hp_->mutexsets.size()) {}

    // Whether the table answers for this list of limits.
    bool answersFor(const std::vector<SetLimit>& lims) const { return &lims == &hp_->setlims; }

    // The answers for one record: in(k) is limit k's test of the record.
    class Row {
    public:
        bool in(std::size_t k) {
            signed char& known = rows_->cells_[base_ + k];
            if (known < 0) known = rows_->hp_->setlims[k].limset(*c_) ? 1 : 0;
            return known != 0;
        }

    private:
        friend class LimitRows;
        Row(LimitRows* rows, std::size_t base, const Course* c) : rows_(rows), base_(base), c_(c) {}
        LimitRows* rows_;
        std::size_t base_;
        const Course* c_;
    };
    // The row of c, valid until the row of a record not met before is asked for.
    Row rowOf(const Course& c) { return Row(this, numberOf(c) * width_, &c); }
    // Every limit's answer for c, 1 or 0, at out[0] to out[k - 1] for the k limits: the tests not
    // asked yet are asked in order, once per record. With groupsOut, every incompatibility group's
    // answer as well, at groupsOut[0] to groupsOut[g - 1] for the run's g groups (its parameters
    // record's list, in order), asked before the limits': only for a caller whose groups are that
    // list.
    void answersOf(const Course& c, char* out, char* groupsOut = nullptr) {
        const std::size_t n = numberOf(c);
        if (groupsOut) {
            signed char* row = groupCells_.data() + n * groupWidth_;
            if (!groupsWhole_[n]) {
                for (std::size_t g = 0; g < groupWidth_; ++g)
                    if (row[g] < 0) row[g] = hp_->mutexsets[g](c) ? 1 : 0;
                groupsWhole_[n] = 1;
            }
            // (A run without groups has no cells: nothing to copy, and no address to copy from.)
            if (groupWidth_ > 0) std::memcpy(groupsOut, row, groupWidth_);
        }
        if (!whole_[n]) {
            Row r(this, n * width_, &c);
            for (std::size_t k = 0; k < width_; ++k) r.in(k);
            whole_[n] = 1;
        }
        // Every cell of the row is 0 or 1 now: the same bytes as chars.
        if (width_ > 0) std::memcpy(out, cells_.data() + n * width_, width_);
    }
    std::size_t groupCount() const { return groupWidth_; }
    // The limits c belongs to as the bits of a mask (limit k at bit k), when every test of the
    // record has been asked already and there are at most 64 limits: then summing a course asks
    // no test, and reads its sets at once.
    bool maskOf(const Course& c, std::uint64_t& mask) {
        if (width_ > 64) return false;
        const std::size_t n = numberOf(c);
        if (!whole_[n]) return false;
        if (masks_.size() <= n) masks_.resize(n + 1, kNoMask);
        if (masks_[n] == kNoMask) {
            std::uint64_t m = 0;
            const signed char* row = cells_.data() + n * width_;
            for (std::size_t k = 0; k < width_; ++k)
                if (row[k] > 0) m |= std::uint64_t{1} << k;
            masks_[n] = m;
        }
        mask = masks_[n];
        return true;
    }

private:
    std::size_t numberOf(const Course& c) {
        bool added = false;
        const std::size_t n = index_.numberOf(c.get(), &added);
        if (added) {
            cells_.resize(cells_.size() + width_, -1);
            whole_.push_back(0);
            groupCells_.resize(groupCells_.size() + groupWidth_, -1);
            groupsWhole_.push_back(0);
        }
        return n;
    }

    HPRef hp_;
    std::size_t width_;
    RecordIndex index_;
    std::vector<signed char> cells_;  // record number * width + limit: -1 not asked yet
    std::vector<char> whole_;         // record number: every limit asked
    std::size_t groupWidth_;
    std::vector<signed char> groupCells_;  // record number * group width + group: -1 not asked yet
    std::vector<char> groupsWhole_;        // record number: every group asked
    // record number: maskOf's mask, or kNoMask when not made yet (no mask of at most 64 limits
    // has every bit set)
    static constexpr std::uint64_t kNoMask = ~std::uint64_t{0};
    std::vector<std::uint64_t> masks_;
};

}  // namespace vt
