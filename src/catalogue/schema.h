#pragma once
// Study-plan configurations ("schemata"): the records every part of the system handles them as.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/elements.h"

namespace vt {

// A block of credit granted towards a named set, on the basis of some courses.
struct SchemaBlock {
    std::string blkname;
    std::int64_t blkcredit = 0;
    std::vector<std::string> blkbasis;
    bool operator==(const SchemaBlock&) const = default;
};

// A credit limit on a named set.
struct SchemaTotal {
    std::string totset;
    std::int64_t totatleast = 0;
    std::optional<std::int64_t> totatmost;
};

// One configuration, nine fields in their record order.
struct SchemaDef {
    std::string schname;
    std::optional<std::string> sschname;
    std::vector<std::string> schpriors;
    std::vector<SchemaBlock> schblocks;
    std::vector<std::vector<SchName>> schcourses;
    std::vector<SchemaTotal> schtotals;
    std::vector<std::string> schsomewhere;
    std::vector<SchName> schnowhere;
    std::vector<SchName> schpriority;
};

inline const std::string& schname(const SchemaDef& s) { return s.schname; }
inline const std::optional<std::string>& sschname(const SchemaDef& s) { return s.sschname; }

// Text forms: one line per record, and the parts of it that other reports reuse.
std::string showSchName(const SchName& e);
std::string showSchNames(const std::vector<SchName>& es);
std::string showTexts(const std::vector<std::string>& ts);
std::string showSchemaBlock(const SchemaBlock& b);
std::string showSchemaBlocks(const std::vector<SchemaBlock>& bs);
std::string showSchemaTotal(const SchemaTotal& t);
std::string showSchemaDef(const SchemaDef& s);

}  // namespace vt
