// Records keep the number they were first given while the index grows past many doublings.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "planner/recordindex.h"

namespace vt {
namespace {
using namespace vt::testing;

TEST(RecordIndex, NumbersInOrderMetAndKeptAcrossGrowth) {
    std::vector<Course> records;
    for (int i = 0; i < 1000; ++i) records.push_back(course("R" + std::to_string(i)));
    RecordIndex index;
    for (std::size_t i = 0; i < records.size(); ++i) {
        bool added = false;
        EXPECT_EQ(index.numberOf(records[i].get(), &added), i);
        EXPECT_TRUE(added);
    }
    EXPECT_EQ(index.size(), records.size());
    for (std::size_t i = records.size(); i-- > 0;) {
        bool added = true;
        EXPECT_EQ(index.numberOf(records[i].get(), &added), i);
        EXPECT_FALSE(added);
    }
}

}  // namespace
}  // namespace vt
