#pragma once
// The courses so far on a path of a plan tree: the courses it starts with, then each term's
// courses. A term's path shares its parent's, so going one term deeper costs the term's own
// courses, never a copy of the whole path; the nodes of one level share one path.
#include <cstddef>
#include <memory>

#include "catalogue/course.h"

namespace vt {

class CoursePath {
public:
    // The empty path.
    CoursePath() : CoursePath(Courses{}) {}
    // The path of the given courses alone.
    CoursePath(std::shared_ptr<const Courses> start);  // NOLINT: implicit, the start of every path
    CoursePath(const Courses& start);                  // NOLINT: implicit, the start of every path
    // This path followed by a term's courses.
    CoursePath then(const Courses& own) const;
    // Every course of the path, in order.
    Courses flat() const;
    std::size_t size() const { return link_->size; }
    // Every course of the path, the last term's first: for readers to whom the order does not
    // matter (a multiset), without building the list.
    template <class F>
    void forEachLatestFirst(F f) const {
        for (const Link* l = link_.get(); l; l = l->up.get())
            for (const Course& c : l->own) f(c);
    }

private:
    struct Link {
        mutable std::shared_ptr<const Link> up;
        Courses own;
        std::size_t size = 0;  // courses on the path up to and including this link
        ~Link();
    };
    explicit CoursePath(std::shared_ptr<const Link> link) : link_(std::move(link)) {}
    std::shared_ptr<const Link> link_;
};

}  // namespace vt
