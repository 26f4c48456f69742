// The state tables' key table: every key finds its own value, whatever the hashes, the keys'
// lengths and the table's growth, and a value stays where it was put.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/keytable.h"

namespace vt {
namespace {

struct Value {
    std::int64_t a = -1;
    std::int64_t b = -1;
};

// Every key in one chain: finding depends on the keys' bytes alone.
struct OneHash {
    std::size_t operator()(std::string_view) const { return 7; }
};
// Keys agreeing in their low bits: one run of slots, spread only when the table grows.
struct LowBitsAlike {
    std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k) << 16; }
};

template <class Table>
void expectKeysFindTheirValues(Table& table, const std::vector<std::string>& keys) {
    std::vector<Value*> where;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(table.find(keys[i]), nullptr) << i;
        Value& v = i % 2 ? table.findOrAdd(keys[i]) : table.add(keys[i]);
        EXPECT_EQ(v.a, -1);  // a new value as made
        v.a = static_cast<std::int64_t>(i);
        where.push_back(&v);
    }
    EXPECT_EQ(table.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Value* v = table.find(keys[i]);
        ASSERT_EQ(v, where[i]) << i;  // found, and never moved
        EXPECT_EQ(v->a, static_cast<std::int64_t>(i));
        EXPECT_EQ(&table.findOrAdd(keys[i]), where[i]);
    }
    EXPECT_EQ(table.size(), keys.size());
}

std::vector<std::string> manyKeys(std::size_t n) {
    std::vector<std::string> keys;
    keys.push_back("");  // the empty key is a key
    for (std::size_t i = 0; i < n; ++i) {
        std::string k = "state " + std::to_string(i);
        k.push_back('\0');  // bytes, not text
        k += std::string(i % 300, static_cast<char>('a' + i % 26));
        keys.push_back(k);
    }
    // Keys that are prefixes of one another, and one longer than a block.
    keys.push_back("state 1");
    keys.push_back("state 1" + std::string(1, '\0') + "c");
    keys.push_back(std::string((std::size_t{1} << 20) + 5, 'z'));
    return keys;
}

TEST(KeyTable, FindsEveryKeyAcrossGrowthAndBlocks) {
    KeyTable<Value> plain;
    expectKeysFindTheirValues(plain, manyKeys(20000));
    KeyTable<Value, LowBitsAlike> alike;
    expectKeysFindTheirValues(alike, manyKeys(3000));
    KeyTable<Value, OneHash> chained;
    expectKeysFindTheirValues(chained, manyKeys(600));
    EXPECT_EQ(chained.find("missing"), nullptr);
}

}  // namespace
}  // namespace vt
