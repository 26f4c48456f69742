#pragma once
// Course builders and the failure-text helper that the tests of every folder share.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "core/failure.h"
#include "catalogue/params.h"

namespace vt::testing {

// The text of the Fatal failure that f stops with ("<no failure>" when it does not stop).
inline std::string fatalText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Fatal& e) {
        return e.what();
    }
    return "<no failure>";
}

inline OfferTest always() {
    return [](const std::string&, std::int64_t) { return true; };
}

// The set of the courses with these keys; blocks belong to it only when asked for.
inline CourseSet members(std::vector<std::string> names, bool blocks = false) {
    return [names = std::move(names), blocks](const Course& c) {
        if (isBlockC(c)) return blocks;
        return std::find(names.begin(), names.end(), c->nameof) != names.end();
    };
}

inline Course plain(const std::string& key, std::int64_t credit = 6, Courses incs = {},
                    const std::string& display = "") {
    return PlainCourse(display.empty() ? key : display, key, credit, std::move(incs), std::vector<PC>{}, always(),
                       std::nullopt, std::nullopt, Courses{}, Courses{});
}

inline Course block(const std::string& set, std::int64_t credit, Courses basis) {
    return BlockC(set, set, CourseSet([](const Course&) { return true; }), credit, std::move(basis), Courses{});
}

inline Course unspecified(std::int64_t credit) { return Dummy("", "", credit, Courses{}); }

inline Course null(std::int64_t credit) {
    return NullC("NULL" + std::to_string(credit), "NULL" + std::to_string(credit), credit, Courses{},
                 std::vector<PC>{}, always(), Courses{}, Courses{});
}

}  // namespace vt::testing
