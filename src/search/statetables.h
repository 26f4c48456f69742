#pragma once
// State tables: the answers of a planning run's validity search and counts, once per state.
//
// A state is the level below a final-plan node, written as its key (statekeys.h says why nodes of
// equal states answer alike); an entry keeps what has been found of that level: its flag, its
// count of all nodes, of valid nodes and of valid plans. The level walk (levelwalk.h) asks and
// fills them.
//
// A table entry is added only when its answer is complete, so an interrupted search leaves the
// table consistent and asking again resumes. The tables are freed with the last validated node
// that refers to them, and never hold more than a byte limit: they keep their entries in two
// generations of half the limit each, and when the younger is full the older is let go and the
// younger takes its place. A search walks the tree depth first and asks most often for states near
// the ones it met last, so the entries kept are the recent ones; an answer let go is computed
// again when asked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "planner/phase1.h"
#include "planner/phase2.h"
#include "search/deadends.h"
#include "search/keytable.h"
#include "search/statekeys.h"

namespace vt {

class StateTables {
public:
    struct Entry {
        std::int64_t flag = -1;  // 0 or 1
        std::int64_t nodesAll = -1;
        std::int64_t nodesValid = -1;
        std::int64_t plans = -1;
    };
    using Field = std::int64_t Entry::*;

    explicit StateTables(std::size_t byteLimit = kDefaultByteLimit) : limit_(byteLimit) {}

    // The key of the state, as the run's key writer writes it (statekeys.h).
    bool keyOf(const NextLevel& next, std::int64_t nulls, std::string& key) { return keys_.keyOf(next, nulls, key); }
    bool keyOf(const G12State& s, const G1StateRef& p, std::int64_t nulls, std::string& key) {
        return keys_.keyOf(s, p, nulls, key);
    }
    // The answer kept for the key, or -1.
    std::int64_t find(const std::string& key, Field field) const;
    // The counts of valid plans and of valid nodes kept for the key: false unless both are known.
    bool findCounts(const std::string& key, std::int64_t& plans, std::int64_t& nodes) const;
    // Keeps a complete answer (letting the older generation go when the younger is full; an entry
    // larger than a generation is not kept).
    void keep(const std::string& key, Field field, std::int64_t answer);
    // Keeps the counts of valid plans and of valid nodes together, as keep does.
    void keepCounts(const std::string& key, std::int64_t plans, std::int64_t nodes);

    std::size_t entries() const { return table_.size() + older_.size(); }
    std::size_t bytes() const { return bytes_ + olderBytes_; }
    // How many answers were taken from the table.
    std::size_t hits() const { return hits_; }
    // The dead-end rules of the run's validity search (deadends.h).
    DeadEnds& deadEnds() { return deadEnds_; }
    const DeadEnds& deadEnds() const { return deadEnds_; }

    static constexpr std::size_t kDefaultByteLimit = std::size_t{192} << 20;

private:
    // The entry kept for the key in either generation, or nullptr.
    Entry* entryOf(const std::string& key) const;
    // The same, added when neither generation holds it (letting the older generation go when the
    // younger is full); nullptr for an entry larger than a generation.
    Entry* entryFor(const std::string& key);

    StateKeys keys_;
    // The younger generation, where new entries go, and the older one.
    KeyTable<Entry> table_, older_;
    std::size_t bytes_ = 0, olderBytes_ = 0;  // the generations' bytes, as keep counts them
    std::size_t limit_;
    mutable std::size_t hits_ = 0;
    DeadEnds deadEnds_;
};

}  // namespace vt
