#include "search/statetables.h"

#include <utility>

namespace vt {

StateTables::Entry* StateTables::entryOf(const std::string& key) const {
    if (Entry* e = table_.find(key)) return e;
    return older_.find(key);
}

bool StateTables::findCounts(const std::string& key, std::int64_t& plans, std::int64_t& nodes) const {
    const Entry* e = entryOf(key);
    if (!e) return false;
    // A level without a valid plan below it has no valid node either.
    if (e->plans == 0) {
        plans = nodes = 0;
    } else if (e->plans > 0 && e->nodesValid >= 0) {
        plans = e->plans;
        nodes = e->nodesValid;
    } else {
        return false;
    }
    ++hits_;
    return true;
}

std::int64_t StateTables::find(const std::string& key, Field field) const {
    const Entry* e = entryOf(key);
    if (!e) return -1;
    std::int64_t known = e->*field;
    // A level has a valid plan below it exactly when its count of valid plans is positive.
    if (known < 0 && field == &Entry::flag && e->plans >= 0) known = e->plans > 0 ? 1 : 0;
    if (known < 0) return -1;
    ++hits_;
    return known;
}

StateTables::Entry* StateTables::entryFor(const std::string& key) {
    if (Entry* e = entryOf(key)) return e;
    // The key's bytes, the entry and the table's own share per entry, roughly.
    const std::size_t cost = key.size() + sizeof(Entry) + 64;
    const std::size_t half = limit_ / 2;
    if (cost > half) return nullptr;
    if (bytes_ + cost > half) {
        // The younger generation is full: the older one goes, the younger takes its place.
        older_ = std::move(table_);
        olderBytes_ = bytes_;
        table_ = KeyTable<Entry>();
        bytes_ = 0;
    }
    bytes_ += cost;
    return &table_.add(key);
}

void StateTables::keep(const std::string& key, Field field, std::int64_t answer) {
    if (Entry* e = entryFor(key)) e->*field = answer;
}

void StateTables::keepCounts(const std::string& key, std::int64_t plans, std::int64_t nodes) {
    if (Entry* e = entryFor(key)) {
        e->plans = plans;
        e->nodesValid = nodes;
    }
}

}  // namespace vt
