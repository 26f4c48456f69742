#pragma once
// Course records and prerequisite clauses.
//
// A Course is a cheap handle to an immutable record. Records of the built-in catalogue refer to
// each other in cycles (incompatibilities, follow-ons), so the catalogue keeps them in a
// CourseArena and hands out non-owning handles; records made during a run (unspecified credit,
// NULL pseudo-courses, blocks of prior study) are owned by their handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <deque>

#include "core/lazy.h"

namespace vt {

struct CourseRec;
class Course;

// The meaning of a named set: a membership test on one course.
using CourseSet = std::function<bool(const Course&)>;
// A test on a list of courses (a rule comparing the credit of a set's members with a constant).
using CreditRule = std::function<bool(const std::vector<Course>&)>;
// Whether a course is offered in the given study term (term name, year).
using OfferTest = std::function<bool(const std::string&, std::int64_t)>;

// A study term: term name and year.
struct When {
    std::string wsm;
    std::int64_t wyr = 0;
    bool operator==(const When&) const = default;
};

class Course {
public:
    Course() = default;
    explicit Course(std::shared_ptr<const CourseRec> rec) : rec_(std::move(rec)) {}
    const CourseRec& operator*() const { return *rec_; }
    const CourseRec* operator->() const { return rec_.get(); }
    const CourseRec* get() const { return rec_.get(); }
    explicit operator bool() const { return rec_ != nullptr; }

private:
    std::shared_ptr<const CourseRec> rec_;
};

using Courses = std::vector<Course>;

// A prerequisite item: a named course, or a credit rule.
struct PCitem {
    std::variant<Course, CreditRule> item;
    bool isNamed() const { return item.index() == 0; }
    const Course& named() const { return std::get<0>(item); }
    const CreditRule& rule() const { return std::get<1>(item); }
};
PCitem Named(Course c);
PCitem CreditRuled(CreditRule r);

// A prerequisite clause: items required in earlier terms (pre), and items required in earlier
// terms or the same term (comp).
struct PC {
    std::vector<PCitem> pre;
    std::vector<PCitem> comp;
};

enum class CourseKind { Course = 0, Dummy = 1, NullC = 2, BlockC = 3 };

// One record; which fields are meaningful depends on the kind (see the accessors below).
struct CourseRec {
    CourseKind kind = CourseKind::Course;
    std::string dispname;
    std::string nameof;
    std::int64_t credit = 0;
    Lazy<Courses> incs{Courses{}};
    Lazy<std::vector<PC>> pcs{std::vector<PC>{}};
    OfferTest cterms;
    std::optional<When> csy;
    std::optional<When> cfy;
    Lazy<Courses> nexts{Courses{}};
    Lazy<Courses> nevers{Courses{}};
    Lazy<CourseSet> setof{CourseSet{}};  // BlockC: computed when first read (a lookup can fail)
    Courses exempts;                     // BlockC: the basis courses
    // One number per distinct nameof, given when the record is stored (course identity compares
    // it instead of the text).
    std::uint32_t nameKey = 0;
};

// ---- constructors, fields in their record order -----------------------------------------------
Course PlainCourse(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs,
                   Lazy<std::vector<PC>> pcs, OfferTest cterms, std::optional<When> csy,
                   std::optional<When> cfy, Lazy<Courses> nexts, Lazy<Courses> nevers);
Course Dummy(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs);
Course NullC(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs,
             Lazy<std::vector<PC>> pcs, OfferTest cterms, Lazy<Courses> nexts, Lazy<Courses> nevers);
Course BlockC(std::string dispname, std::string nameof, Lazy<CourseSet> setof, std::int64_t credit,
              Courses exempts, Lazy<Courses> incs);

// Owns records that refer to each other; hands out non-owning handles that stay valid for the
// arena's lifetime.
class CourseArena {
public:
    Course add(CourseRec rec);

private:
    std::deque<CourseRec> recs_;
};

// ---- accessors (a field the variant lacks stops the run) --------------------------------------
const std::string& dispname(const Course& c);
const std::string& nameof(const Course& c);
inline std::int64_t credit(const Course& c) { return c->credit; }
const OfferTest& cterms(const Course& c);
const std::optional<When>& csy(const Course& c);
const std::optional<When>& cfy(const Course& c);
const CourseSet& setof(const Course& c);
const Courses& exempts(const Course& c);

inline bool isCourseC(const Course& c) { return c->kind == CourseKind::Course; }
inline bool isNullC(const Course& c) { return c->kind == CourseKind::NullC; }
inline bool isBlockC(const Course& c) { return c->kind == CourseKind::BlockC; }
inline bool isDummy(const Course& c) { return c->kind == CourseKind::Dummy; }

// The lists a search reads of every candidate, inline: their common case is a forced value.
[[noreturn]] void noCourseField(const char* field);
inline bool hasOfferFields(const Course& c) { return c->kind == CourseKind::Course || c->kind == CourseKind::NullC; }
inline const Courses& incs(const Course& c) { return c->incs.force(); }
inline const std::vector<PC>& pcs(const Course& c) {
    if (!hasOfferFields(c)) noCourseField("pcs");
    return c->pcs.force();
}
inline const Courses& nexts(const Course& c) {
    if (!hasOfferFields(c)) noCourseField("nexts");
    return c->nexts.force();
}
inline const Courses& nevers(const Course& c) {
    if (!hasOfferFields(c)) noCourseField("nevers");
    return c->nevers.force();
}
std::int64_t ocredit(const Course& c);
std::optional<When> cSY(const Course& c);
std::optional<When> cFY(const Course& c);

// ---- identity and order ---------------------------------------------------------------------
// Only two plain courses with equal keys are equal; every other record equals nothing, itself
// included.
inline bool eqCourse(const Course& a, const Course& b) {
    return isCourseC(a) && isCourseC(b) && a->nameKey == b->nameKey;
}
bool leCourse(const Course& a, const Course& b);
// Three-way comparison built on eqCourse and leCourse: <0, 0, >0.
int compareCourse(const Course& a, const Course& b);
void sortCourses(Courses& cs);

// Whether c lies in f(d), a block being seen through its basis courses.
bool elemX(const Course& c, const Courses& (*f)(const Course&), const Course& d);
bool elemCourse(const Course& c, const Courses& list);

// ---- list operations under eqCourse -------------------------------------------------------------
// Removes repeated courses, keeping the first occurrence (records that equal nothing all stay).
Courses nubCourses(const Courses& cs);
// For each member of b in turn, removes the first remaining equal member of a.
Courses diffCourses(const Courses& a, const Courses& b);
// The steps of diffCourses, for callers that take several lists from one: for each course of b
// in order, marks the first copy in a not yet marked; then the unmarked courses of a in order.
void markFirstCopies(const Courses& a, const Courses& b, std::vector<char>& gone);
Courses keptCourses(const Courses& a, const std::vector<char>& gone);
// The members of a that are equal to some member of b.
Courses intersectCourses(const Courses& a, const Courses& b);

// ---- text forms -----------------------------------------------------------------------------------
std::string showCourse(const Course& c);
std::string showCourseList(const Courses& cs);
std::string showPCitem(const PCitem& i);
std::string showPCitems(const std::vector<PCitem>& is);
std::string showPC(const PC& pc);

}  // namespace vt
