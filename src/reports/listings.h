#pragma once
// The catalogue listings of the information-only report: the members of every visible set among
// the plannable courses, the plannable courses with their credit, and the pre-university courses.
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/params.h"

namespace vt {

void outlistings(std::ostream& out, const std::vector<NamedSet>& sets, const HP& builtin);

// The course's key, a blank and its framed credit.
std::string courseline(const HP& hp, const Course& c);

}  // namespace vt
