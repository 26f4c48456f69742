#pragma once
// Configuration elements (a name, or a substring pattern) resolved into catalogue values.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/symtab.h"

namespace vt {

// One element of a configuration: a name (bare or quoted in a script) or a substring pattern
// (written between angle brackets, held without them).
struct SchName {
    enum Kind { Name, Pattern };
    Kind kind = Name;
    std::string text;
    static SchName name(std::string t) { return {Name, std::move(t)}; }
    static SchName pattern(std::string t) { return {Pattern, std::move(t)}; }
    bool isName() const { return kind == Name; }
    bool operator==(const SchName&) const = default;
};

// The credit of a NULL name: the integer read after "NULL" by the one reader of typed integers
// (catalogue/intread.h: signs, parentheses, 0x and 0o forms; anything after the number ignored);
// absent when the name is not a NULL name or no credit can be read (a value beyond 64 bits too).
bool isNullName(const std::string& name);
std::optional<std::int64_t> nullCredit(const std::string& name);
// The pseudo-course of a NULL name with the given credit.
Course nullCourse(const std::string& name, std::int64_t credit);

CourseOrSet prelkust(const SchName& element, const Symtree& t);
std::optional<Entry> prelkustallM(const std::string& name, const Symtree& t);
Entry prelkustall(const std::string& name, const Symtree& t);
bool lkustf(const std::string& name, const Symtree& t);

// Whether pattern occurs anywhere in text (an empty pattern occurs in every text).
bool substring(const std::string& pattern, const std::string& text);

// The names of the set entries of the priorities, in order (courses contribute nothing).
std::vector<std::string> prionamed(const HP& hp);

}  // namespace vt
