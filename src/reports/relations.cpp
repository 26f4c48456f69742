/*
 * Builds the relationship summary by handing showrels to dumpcourses, which calls it for each
 * course entry. showrels returns a finished string, and dumpcourses adds the separator line after
 * it, so showrels must end its own last line.
 */
#include "reports/relations.h"

#include <sstream>
#include <vector>

#include "catalogue/text.h"
#include "reports/set_listing.h"

namespace vt {
namespace {

std::vector<std::string> keys(const Courses& cs) {
    std::vector<std::string> out;
    out.reserve(cs.size());
    for (const Course& c : cs) out.push_back(nameof(c));
    return out;
}

std::vector<std::string> itemNames(const std::vector<PCitem>& items) {
    std::vector<std::string> out;
    out.reserve(items.size());
    // An item without a name has no key to print, so a fixed marker keeps its place: a clause part
    // with one course and one credit rule still gives two texts.
    for (const PCitem& i : items) out.push_back(i.isNamed() ? nameof(i.named()) : "<credit ruled>");
    return out;
}

}  // namespace

std::string showrels(const Course& c) {
    // Blocks and other special entries return early, so the relations below are read for plain
    // courses only.
    if (isBlockC(c)) return "block " + nameof(c) + "\n";
    if (!isCourseC(c)) return nameof(c) + "\n";
    std::ostringstream out;
    out << "Course Name: " << nameof(c) << "\nIncs: ";
    quotelist(out, keys(incs(c)));
    out << "\n";
    for (const PC& clause : pcs(c)) {
        out << "Pre: ";
        quotelist(out, itemNames(clause.pre));
        out << " Comp: ";
        quotelist(out, itemNames(clause.comp));
        out << "\n";
    }
    out << "Nexts: ";
    quotelist(out, keys(nexts(c)));
    out << "\nNevers: ";
    quotelist(out, keys(nevers(c)));
    out << "\n";
    return out.str();
}

void relsummary(std::ostream& out, const Symtree& table) {
    out << "\nCOURSE/UNIT RELATIONSHIP SUMMARY\n--------------------------------\n";
    dumpcourses(out, showrels, table);
}

}  // namespace vt
