#pragma once
// Course records numbered densely in the order they are first met, found by address through open
// addressing: the planner's tables ask this for every course of a level, where a general hash map
// costs more than the work it indexes. The records must outlive the index (a run's records do).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "catalogue/course.h"

namespace vt {

class RecordIndex {
public:
    // The record's number; a record met for the first time gets the next one (added says so).
    std::uint32_t numberOf(const CourseRec* r, bool* added = nullptr) {
        std::size_t i = slotOf(slots_, r);
        if (slots_[i].first) {
            if (added) *added = false;
            return slots_[i].second;
        }
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<Slot> bigger(2 * slots_.size());
            for (const Slot& e : slots_)
                if (e.first) bigger[slotOf(bigger, e.first)] = e;
            slots_.swap(bigger);
            i = slotOf(slots_, r);
        }
        slots_[i] = {r, count_};
        if (added) *added = true;
        return count_++;
    }
    std::size_t size() const { return count_; }

private:
    // (record, number) slots, a power of two of them, at most half full.
    using Slot = std::pair<const CourseRec*, std::uint32_t>;
    static std::size_t slotOf(const std::vector<Slot>& slots, const CourseRec* r) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = (reinterpret_cast<std::uintptr_t>(r) * 0x9E3779B97F4A7C15ull) >> 20 & mask;
        while (slots[i].first && slots[i].first != r) i = (i + 1) & mask;
        return i;
    }
    std::vector<Slot> slots_ = std::vector<Slot>(256);
    std::uint32_t count_ = 0;
};

}  // namespace vt
