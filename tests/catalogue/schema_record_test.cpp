/*
 * Fixes the exact text of schema records, whose fields print as a tuple in declaration order, and
 * the comparison of names with patterns.
 */
#include <gtest/gtest.h>

#include "catalogue/schema.h"

namespace vt {
namespace {

TEST(SchemaRecord, TextForm) {
    SchemaDef trial{"trial",
                    "origin",
                    {"PRE100"},
                    {SchemaBlock{"GROUPX", 4, {"PRE100"}}},
                    {{SchName::name("CRS101"), SchName::pattern("XYW")}, {}},
                    {SchemaTotal{"GROUPX", 0, 12}, SchemaTotal{"GROUPY", 6, std::nullopt}},
                    {"CRS202"},
                    {SchName::pattern("ZZTOP")},
                    {SchName::name("GROUPY")}};
    // A name prints as Left and a pattern as Right; a total without an upper limit prints Nothing.
    EXPECT_EQ(showSchemaDef(trial),
              "(\"trial\",Just (Just \"origin\"),[\"PRE100\"],[(\"GROUPX\",4,[\"PRE100\"])],"
              "[[Left \"CRS101\",Right \"XYW\"],[]],[(\"GROUPX\",0,Just 12),(\"GROUPY\",6,Nothing)],"
              "[\"CRS202\"],[Right \"ZZTOP\"],[Left \"GROUPY\"])");
    EXPECT_EQ(showSchemaDef(SchemaDef{"solo", {}, {}, {}, {}, {}, {}, {}, {}}), "(\"solo\",Nothing,[],[],[],[],[],[],[])");
    EXPECT_EQ(showSchemaBlock(SchemaBlock{"S", -5, {}}), "(\"S\",-5,[])");
    // A negative number is bracketed after Just, but stands bare as a tuple member, as -5 does
    // above.
    EXPECT_EQ(showSchemaTotal(SchemaTotal{"S", 0, -5}), "(\"S\",0,Just (-5))");
    // The kind takes part in equality, so the same text differs as name and pattern.
    EXPECT_FALSE(SchName::name("X") == SchName::pattern("X"));
    EXPECT_TRUE(SchName::pattern("X") == SchName::pattern("X"));
}

}  // namespace
}  // namespace vt
