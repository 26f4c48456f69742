/*
 * Writes set members and course blocks for the other reports. outset keeps the order of the list
 * it is given, while dumpcourses follows the table walk and leaves the text to the caller's
 * printer.
 */
#include "reports/set_listing.h"

#include "catalogue/helpers.h"
#include "catalogue/text.h"

namespace vt {

void outset(std::ostream& out, const Courses& courses, const NamedSet& set) {
    out << "Course/unit set named: ";
    quotetext(out, set.first);
    out << " contains courses/units named: \n";
    mapio(
        [&](const Course& c) {
            if (set.second(c)) out << nameof(c) << "\n";
        },
        courses);
    out << "\n";
}

void dumpcourses(std::ostream& out, const CoursePrinter& printer, const Symtree& table) {
    forEachEntry(table, [&](const Entry& e) {
        // This check must come before e.course(), since the walk also visits set entries.
        if (!e.isCourse()) return;
        out << printer(e.course()) << "----------------\n";
    });
}

}  // namespace vt
