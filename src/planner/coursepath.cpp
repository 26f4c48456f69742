#include "planner/coursepath.h"

#include <vector>

namespace vt {

CoursePath::Link::~Link() {
    // Let go of a long path one link after the other instead of one nested destructor per link.
    std::shared_ptr<const Link> next = std::move(up);
    while (next && next.use_count() == 1) next = std::move(next->up);
}

CoursePath::CoursePath(std::shared_ptr<const Courses> start)
    : link_(std::make_shared<const Link>(Link{nullptr, start ? *start : Courses{}, start ? start->size() : 0})) {}

CoursePath::CoursePath(const Courses& start) : link_(std::make_shared<const Link>(Link{nullptr, start, start.size()})) {}

CoursePath CoursePath::then(const Courses& own) const {
    return CoursePath(std::make_shared<const Link>(Link{link_, own, link_->size + own.size()}));
}

Courses CoursePath::flat() const {
    std::vector<const Link*> links;
    for (const Link* l = link_.get(); l; l = l->up.get()) links.push_back(l);
    Courses out;
    out.reserve(link_->size);
    for (auto l = links.rbegin(); l != links.rend(); ++l) out.insert(out.end(), (*l)->own.begin(), (*l)->own.end());
    return out;
}

}  // namespace vt
