/*
 * Renders a configuration and its parts as nested tuples and lists with Left/Right and
 * Just/Nothing markers. Each smaller renderer returns a finished string and showSchemaDef joins
 * them in the record's field order. Texts pass through showString, which escapes line breaks, so a
 * record stays on one line.
 */
#include "catalogue/schema.h"

#include "catalogue/text.h"

namespace vt {

std::string showSchName(const SchName& e) { return (e.isName() ? "Left " : "Right ") + showString(e.text); }

std::string showSchNames(const std::vector<SchName>& es) {
    std::vector<std::string> items;
    items.reserve(es.size());
    for (const SchName& e : es) items.push_back(showSchName(e));
    return bracketed(items);
}

std::string showTexts(const std::vector<std::string>& ts) {
    std::vector<std::string> items;
    items.reserve(ts.size());
    for (const std::string& t : ts) items.push_back(showString(t));
    return bracketed(items);
}

std::string showSchemaBlock(const SchemaBlock& b) {
    return "(" + showString(b.blkname) + "," + showInt(b.blkcredit) + "," + showTexts(b.blkbasis) + ")";
}

std::string showSchemaBlocks(const std::vector<SchemaBlock>& bs) {
    std::vector<std::string> items;
    for (const SchemaBlock& b : bs) items.push_back(showSchemaBlock(b));
    return bracketed(items);
}

// A limit on set A of at least 10 and no upper bound reads ("A",10,Nothing). With an upper bound
// of -5 the last part is Just (-5): it is an argument there and needs the parentheses.
std::string showSchemaTotal(const SchemaTotal& t) {
    return "(" + showString(t.totset) + "," + showInt(t.totatleast) + "," +
           (t.totatmost ? "Just " + showInt(*t.totatmost, true) : std::string("Nothing")) + ")";
}

std::string showSchemaDef(const SchemaDef& s) {
    std::vector<std::string> courses;
    for (const auto& term : s.schcourses) courses.push_back(showSchNames(term));
    std::vector<std::string> totals;
    for (const SchemaTotal& t : s.schtotals) totals.push_back(showSchemaTotal(t));
    // A parent is wrapped twice, as in Just (Just "base"), while a missing one is a plain Nothing.
    std::string super = s.sschname ? "Just (Just " + showString(*s.sschname) + ")" : std::string("Nothing");
    return "(" + showString(s.schname) + "," + super + "," + showTexts(s.schpriors) + "," + showSchemaBlocks(s.schblocks) +
           "," + bracketed(courses) + "," + bracketed(totals) + "," + showTexts(s.schsomewhere) + "," +
           showSchNames(s.schnowhere) + "," + showSchNames(s.schpriority) + ")";
}

}  // namespace vt
