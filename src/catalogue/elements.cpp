/*
 * Turns configuration elements and names into courses or sets. Names starting with NULL are
 * settled here, and every other name goes to the symbol table lookups. The NULL test comes first
 * in each lookup, so a table entry with such a name is not reached through these functions. When
 * no credit can be read from a NULL name, prelkustallM returns nothing, while prelkust,
 * prelkustall and lkustf throw Fatal.
 */
#include "catalogue/elements.h"

#include <string_view>

#include "catalogue/intread.h"
#include "core/failure.h"

namespace vt {

// compare clamps to the length of name, so a name shorter than four characters is simply unequal
// and needs no check of its own.
bool isNullName(const std::string& name) { return name.compare(0, 4, "NULL") == 0; }

std::optional<std::int64_t> nullCredit(const std::string& name) {
    if (!isNullName(name)) return std::nullopt;
    // The text left after the number is dropped: "NULL12abc" gives 12, "NULL-5" gives -5, and
    // "NULL" alone gives nothing.
    auto reading = readInteger(std::string_view(name).substr(4));
    if (!reading) return std::nullopt;
    return reading->value;
}

Course nullCourse(const std::string& name, std::int64_t credit) {
    return NullC(name, name, credit, Courses{}, std::vector<PC>{},
                 [](const std::string&, std::int64_t) { return true; }, Courses{}, Courses{});
}

namespace {
const char* const kNoCredit = "no credit value in NULL schema element";
}

CourseOrSet prelkust(const SchName& element, const Symtree& t) {
    if (!element.isName()) {
        // The test keeps its own copy of the pattern, because it can outlive element. It searches
        // nameof, not the display name.
        std::string p = element.text;
        CourseSet test = [p](const Course& c) { return substring(p, c->nameof); };
        return CourseOrSet{NamedSet{"<" + p + ">", std::move(test)}};
    }
    if (isNullName(element.text)) {
        auto credit = nullCredit(element.text);
        if (!credit) throw Fatal(kNoCredit);
        return CourseOrSet{nullCourse(element.text, *credit)};
    }
    return lkust(element.text, t);
}

std::optional<Entry> prelkustallM(const std::string& name, const Symtree& t) {
    if (isNullName(name)) {
        auto credit = nullCredit(name);
        if (!credit) return std::nullopt;
        return Entry{nullCourse(name, *credit)};
    }
    return lkustallM(name, t);
}

Entry prelkustall(const std::string& name, const Symtree& t) {
    if (isNullName(name)) {
        auto credit = nullCredit(name);
        if (!credit) throw Fatal(kNoCredit);
        return Entry{nullCourse(name, *credit)};
    }
    return lkustall(name, t);
}

bool lkustf(const std::string& name, const Symtree& t) {
    if (isNullName(name)) {
        if (!nullCredit(name)) throw Fatal(kNoCredit);
        return true;
    }
    return lkustx(name, t).has_value();
}

bool substring(const std::string& pattern, const std::string& text) {
    return text.find(pattern) != std::string::npos;
}

std::vector<std::string> prionamed(const HP& hp) {
    std::vector<std::string> out;
    for (const CourseOrSet& p : hp.priorities)
        if (!p.isCourse()) out.push_back(p.set().first);
    return out;
}

}  // namespace vt
