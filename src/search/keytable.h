#pragma once
// A table from byte-string keys to small fixed-size values, laid out for lookups that mostly miss
// the processor's caches: a count asks it for hundreds of thousands of states, most of which it
// has never seen, while it holds millions. A node-based hash map costs a cache miss for its
// bucket, one for its node and one for the key's bytes; here a lookup reads one slot (the key's
// full hash and where its record lies) and the record's bytes only when the hashes agree.
//
// The records (value, then the key's length and bytes) lie one after another in large blocks that
// never move, so a value stays where it is for the table's life. Nothing is ever removed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt {

template <class Value, class Hash = std::hash<std::string_view>>
class KeyTable {
    static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>,
                  "the records are raw bytes");

public:
    // The value kept for key, or nullptr.
    Value* find(std::string_view key) const {
        const std::uint64_t h = hashOf(key);
        for (std::size_t i = h & mask(); slots_[i].ref != kEmpty; i = (i + 1) & mask())
            if (slots_[i].hash == h && sameKey(slots_[i].ref, key)) return valueAt(slots_[i].ref);
        return nullptr;
    }

    // The value kept for key, added as made by Value{} when there is none.
    Value& findOrAdd(std::string_view key) {
        if (Value* v = find(key)) return *v;
        return add(key);
    }

    // A value for a key the table does not hold (find said so), made by Value{}.
    Value& add(std::string_view key) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        const std::uint64_t h = hashOf(key);
        std::size_t i = h & mask();
        while (slots_[i].ref != kEmpty) i = (i + 1) & mask();
        const std::uint64_t ref = store(key);
        slots_[i] = Slot{h, ref};
        ++count_;
        return *valueAt(ref);
    }

    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t ref = kEmpty;  // block number << 32 | offset of the record in it
    };
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    // A record: the value, the key's length, the key's bytes.
    static constexpr std::size_t kKeyAt = (sizeof(Value) + alignof(std::uint32_t) - 1) / alignof(std::uint32_t) *
                                          alignof(std::uint32_t);
    static constexpr std::size_t kBytesAt = kKeyAt + sizeof(std::uint32_t);

    static std::uint64_t hashOf(std::string_view key) { return Hash{}(key); }
    std::size_t mask() const { return slots_.size() - 1; }

    char* recordAt(std::uint64_t ref) const { return blocks_[ref >> 32].get() + (ref & 0xffffffffu); }
    Value* valueAt(std::uint64_t ref) const { return std::launder(reinterpret_cast<Value*>(recordAt(ref))); }
    bool sameKey(std::uint64_t ref, std::string_view key) const {
        const char* r = recordAt(ref);
        std::uint32_t n = 0;
        std::memcpy(&n, r + kKeyAt, sizeof n);
        return n == key.size() && std::memcmp(r + kBytesAt, key.data(), n) == 0;
    }

    // Puts a record for key at the end of the last block (or in a new one) and gives its ref.
    std::uint64_t store(std::string_view key) {
        const std::size_t need = (kBytesAt + key.size() + kAlign - 1) / kAlign * kAlign;
        if (blocks_.empty() || used_ + need > blockSize_) {
            // A key too long for an ordinary block gets a block of its own size.
            blockSize_ = need > kBlock ? need : kBlock;
            blocks_.push_back(std::unique_ptr<char[]>(new char[blockSize_]));
            used_ = 0;
        }
        const std::uint64_t ref = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | used_;
        char* r = recordAt(ref);
        new (r) Value{};
        const auto n = static_cast<std::uint32_t>(key.size());
        std::memcpy(r + kKeyAt, &n, sizeof n);
        if (n) std::memcpy(r + kBytesAt, key.data(), n);
        used_ += need;
        return ref;
    }

    // Twice the slots, each record placed again by the hash its slot kept.
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        const std::size_t m = bigger.size() - 1;
        for (const Slot& s : slots_) {
            if (s.ref == kEmpty) continue;
            std::size_t i = s.hash & m;
            while (bigger[i].ref != kEmpty) i = (i + 1) & m;
            bigger[i] = s;
        }
        slots_.swap(bigger);
    }

    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockSize_ = 0;  // the size of the last block
    std::size_t used_ = 0;       // bytes used of the last block
};

}  // namespace vt
