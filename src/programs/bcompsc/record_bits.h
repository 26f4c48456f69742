#pragma once
// Flags per course record of a catalogue whose records never move or die: found by the record's
// address, with the flags by name for a course value that is not one of the records (a run's own
// copies), read through the name's number, so the planner's set tests never hash a name. Every
// record is entered (with no flags if need be), so a record is never looked up by its name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "catalogue/course.h"

namespace vt {

class RecordBits {
public:
    void mark(const Course& c, std::uint32_t bits) {
        slot(c.get()).bits |= bits;
        if (byKey_.size() <= c->nameKey) byKey_.resize(c->nameKey + 1, 0);
        byKey_[c->nameKey] |= bits;
    }
    std::uint32_t of(const Course& c) const {
        const Slot& s = slot(c.get());
        if (s.rec) return s.bits;
        return c->nameKey < byKey_.size() ? byKey_[c->nameKey] : 0;
    }
    // The flags of the record itself; false for a course value that is not one of the records.
    bool ofRecord(const Course& c, std::uint32_t& bits) const {
        const Slot& s = slot(c.get());
        if (!s.rec) return false;
        bits = s.bits;
        return true;
    }

private:
    struct Slot {
        const CourseRec* rec = nullptr;
        std::uint32_t bits = 0;
    };
    static constexpr std::size_t kSlots = 512;  // a power of two, over four times the records
    static std::size_t home(const CourseRec* p) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 55);
    }
    // The slot of the record, or the empty slot where it would go.
    const Slot& slot(const CourseRec* p) const {
        std::size_t i = home(p);
        while (slots_[i].rec && slots_[i].rec != p) i = (i + 1) & (kSlots - 1);
        return slots_[i];
    }
    Slot& slot(const CourseRec* p) {
        Slot& s = const_cast<Slot&>(std::as_const(*this).slot(p));
        s.rec = p;
        return s;
    }
    std::array<Slot, kSlots> slots_{};
    std::vector<std::uint32_t> byKey_;  // by the name's number
};

}  // namespace vt
