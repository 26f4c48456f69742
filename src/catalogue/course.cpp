/*
 * Builds the immutable course records, reads their variant-specific fields, and compares, combines
 * and prints lists of them. Each constructor fills a record in steps and then hands it over to be
 * given a name key and frozen behind a shared handle; the arena does the same but keeps the record
 * itself. Reading a field that a variant lacks throws Fatal. The list operations match plain
 * courses only, so unspecified, NULL and block entries are never found, removed or merged as
 * duplicates.
 */
#include "catalogue/course.h"

#include <algorithm>
#include <unordered_map>

#include "catalogue/text.h"
#include "core/failure.h"

namespace vt {

PCitem Named(Course c) { return PCitem{std::move(c)}; }
PCitem CreditRuled(CreditRule r) { return PCitem{std::move(r)}; }

namespace {
// The key of a name: equal names, equal keys. Records are made on one thread.
std::uint32_t keyOfName(const std::string& name) {
    // Lives as long as the program and is shared by all records, whether owned or in an arena.
    // Keys follow the order in which names first appear, so they mean nothing outside the running
    // process.
    static std::unordered_map<std::string, std::uint32_t> keys;
    // The size is taken before the insertion, and a known name keeps its entry: A, B, A get 0, 1,
    // 0.
    auto [it, added] = keys.try_emplace(name, static_cast<std::uint32_t>(keys.size()));
    return it->second;
}

// Both ways of making a record, own and CourseArena::add, pass through here, so nameKey always
// agrees with nameof.
CourseRec keyed(CourseRec rec) {
    rec.nameKey = keyOfName(rec.nameof);
    return rec;
}

// The record is const from here on, so every field must be set before this call.
Course own(CourseRec rec) { return Course(std::make_shared<const CourseRec>(keyed(std::move(rec)))); }

[[noreturn]] void noField(const char* field) {
    throw Fatal(std::string("No match in record selector ") + field);
}
}  // namespace

// Gives code outside this file the same failure as the accessors below.
void noCourseField(const char* field) { noField(field); }

namespace {
// The fields every variant carries.
CourseRec common(CourseKind kind, std::string dispname, std::string nameof, std::int64_t credit,
                 Lazy<Courses> incs) {
    // Fields not set here keep their defaults, which is how a Dummy ends up without requisites or
    // offerings.
    CourseRec r;
    r.kind = kind;
    r.dispname = std::move(dispname);
    r.nameof = std::move(nameof);
    r.credit = credit;
    r.incs = std::move(incs);
    return r;
}

// The requisite and offering fields of plain courses and NULL pseudo-courses.
CourseRec withOffers(CourseRec r, Lazy<std::vector<PC>> pcs, OfferTest cterms, Lazy<Courses> nexts,
                     Lazy<Courses> nevers) {
    r.pcs = std::move(pcs);
    r.cterms = std::move(cterms);
    r.nexts = std::move(nexts);
    r.nevers = std::move(nevers);
    return r;
}
}  // namespace

Course PlainCourse(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs,
                   Lazy<std::vector<PC>> pcs, OfferTest cterms, std::optional<When> csy,
                   std::optional<When> cfy, Lazy<Courses> nexts, Lazy<Courses> nevers) {
    CourseRec r = withOffers(common(CourseKind::Course, std::move(dispname), std::move(nameof), credit, std::move(incs)),
                             std::move(pcs), std::move(cterms), std::move(nexts), std::move(nevers));
    // Only plain courses carry these two; they are set before own freezes the record.
    r.csy = std::move(csy);
    r.cfy = std::move(cfy);
    return own(std::move(r));
}

Course Dummy(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs) {
    return own(common(CourseKind::Dummy, std::move(dispname), std::move(nameof), credit, std::move(incs)));
}

// The credit is kept in the record and printed by showCourse, although ocredit counts it as 0.
Course NullC(std::string dispname, std::string nameof, std::int64_t credit, Lazy<Courses> incs,
             Lazy<std::vector<PC>> pcs, OfferTest cterms, Lazy<Courses> nexts, Lazy<Courses> nevers) {
    return own(withOffers(common(CourseKind::NullC, std::move(dispname), std::move(nameof), credit, std::move(incs)),
                          std::move(pcs), std::move(cterms), std::move(nexts), std::move(nevers)));
}

Course BlockC(std::string dispname, std::string nameof, Lazy<CourseSet> setof, std::int64_t credit,
              Courses exempts, Lazy<Courses> incs) {
    CourseRec r = common(CourseKind::BlockC, std::move(dispname), std::move(nameof), credit, std::move(incs));
    r.setof = std::move(setof);
    r.exempts = std::move(exempts);
    return own(std::move(r));
}

// The handle is a bare address into recs_, so it is valid only while the arena lives and the
// stored record stays in place.
Course CourseArena::add(CourseRec rec) {
    recs_.push_back(keyed(std::move(rec)));
    // Aliasing constructor with an empty owner: the handle does not keep the record alive.
    return Course(std::shared_ptr<const CourseRec>(std::shared_ptr<void>(), &recs_.back()));
}

const std::string& dispname(const Course& c) { return c->dispname; }
const std::string& nameof(const Course& c) { return c->nameof; }
const OfferTest& cterms(const Course& c) {
    if (!hasOfferFields(c)) noField("cterms");
    return c->cterms;
}
// Throws for anything but a plain course; cSY below answers nullopt instead, for callers that may
// hold any variant.
const std::optional<When>& csy(const Course& c) {
    if (!isCourseC(c)) noField("csy");
    return c->csy;
}
const std::optional<When>& cfy(const Course& c) {
    if (!isCourseC(c)) noField("cfy");
    return c->cfy;
}
const CourseSet& setof(const Course& c) {
    if (!isBlockC(c)) noField("setof");
    // The set is lazy and is asked for only here, after the kind check.
    return c->setof.force();
}
const Courses& exempts(const Course& c) {
    if (!isBlockC(c)) noField("exempts");
    return c->exempts;
}

std::int64_t ocredit(const Course& c) { return isNullC(c) ? 0 : c->credit; }
std::optional<When> cSY(const Course& c) { return isCourseC(c) ? c->csy : std::nullopt; }
std::optional<When> cFY(const Course& c) { return isCourseC(c) ? c->cfy : std::nullopt; }

// Compares names as text, not as numbers: C10 comes before C9.
bool leCourse(const Course& a, const Course& b) {
    if (!isCourseC(a) || !isCourseC(b)) throw Fatal("attempt to order an Unspecified/Null/Block course");
    return a->nameof <= b->nameof;
}

// Equality has to be asked first, because leCourse is also true for equal names and would give -1.
int compareCourse(const Course& a, const Course& b) {
    if (eqCourse(a, b)) return 0;
    return leCourse(a, b) ? -1 : 1;
}

void sortCourses(Courses& cs) {
    // Returns ahead of the kind check, so a list with a single unspecified course passes without
    // failing.
    if (cs.size() < 2) return;
    // Checked up front so that the failure does not depend on which pairs the sort compares.
    for (const Course& c : cs)
        if (!isCourseC(c)) throw Fatal("attempt to order an Unspecified/Null/Block course");
    // Stable, so equal courses keep their relative order.
    std::stable_sort(cs.begin(), cs.end(), [](const Course& a, const Course& b) { return compareCourse(a, b) < 0; });
}

bool elemCourse(const Course& c, const Courses& list) {
    if (!isCourseC(c)) return false;
    for (const Course& x : list)
        if (eqCourse(c, x)) return true;
    return false;
}

// A block counts as present when at least one of its exempted courses is in the list f gives for
// d; any other course is looked up itself.
bool elemX(const Course& c, const Courses& (*f)(const Course&), const Course& d) {
    // d's list is read only when there is something to look for in it, so a list that cannot be
    // computed fails only where it is really needed.
    if (isBlockC(c)) {
        if (c->exempts.empty()) return false;
        const Courses& list = f(d);
        for (const Course& e : c->exempts)
            if (elemCourse(e, list)) return true;
        return false;
    }
    return elemCourse(c, f(d));
}

// Keeps the first copy of each plain course, in order: A, B, A gives A, B. Entries that are not
// plain courses all stay, repeats included.
Courses nubCourses(const Courses& cs) {
    Courses out;
    out.reserve(cs.size());
    for (const Course& c : cs)
        if (!elemCourse(c, out)) out.push_back(c);
    return out;
}

// gone must have an entry for each element of a. Marks already set are respected, so successive
// calls with different lists add up.
void markFirstCopies(const Courses& a, const Courses& b, std::vector<char>& gone) {
    for (const Course& y : b) {
        if (!isCourseC(y)) continue;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!gone[i] && eqCourse(a[i], y)) {
                gone[i] = 1;
                // One entry of b takes out one copy: with a = A, B, A, a single A in b marks the
                // first, and two mark both.
                break;
            }
    }
}

Courses keptCourses(const Courses& a, const std::vector<char>& gone) {
    Courses out;
    // Counts the unmarked entries, so the result is allocated once at its final size; gone must be
    // as long as a.
    out.reserve(static_cast<std::size_t>(std::count(gone.begin(), gone.end(), 0)));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!gone[i]) out.push_back(a[i]);
    return out;
}

// Removes copy by copy rather than by value: A, B, A without A leaves B, A.
Courses diffCourses(const Courses& a, const Courses& b) {
    // Pools are long and the lists taken from them short: the copies to remove are marked first,
    // so the result is built once, at its size (no copy of the whole list erased from in place).
    if (b.empty()) return a;
    std::vector<char> gone(a.size(), 0);
    markFirstCopies(a, b, gone);
    return keptCourses(a, gone);
}

// Order and repeats come from a: A, A, B with b = A gives A, A.
Courses intersectCourses(const Courses& a, const Courses& b) {
    Courses out;
    for (const Course& x : a)
        if (elemCourse(x, b)) out.push_back(x);
    return out;
}

std::string showCourse(const Course& c) {
    switch (c->kind) {
        case CourseKind::Course:
            return "[" + c->dispname + "]";
        case CourseKind::Dummy:
            // Name and credit are joined without a space: name X with credit 6 prints as
            // [Unspecified: X6].
            return "[Unspecified: " + c->nameof + std::to_string(c->credit) + "]";
        case CourseKind::NullC:
            return "[NULL" + std::to_string(c->credit) + "]";
        case CourseKind::BlockC: {
            std::string s = "[Block " + c->nameof + " (credit= " + std::to_string(c->credit) + "): ";
            for (std::size_t i = 0; i < c->exempts.size(); ++i) {
                // The separator goes before each item but the first; a block without exempts
                // prints nothing after the colon.
                if (i) s += "; ";
                s += c->exempts[i]->nameof;
            }
            return s + "]";
        }
    }
    // Reached only if kind holds none of the four values.
    return "";
}

std::string showCourseList(const Courses& cs) {
    std::vector<std::string> items;
    items.reserve(cs.size());
    for (const Course& c : cs) items.push_back(showCourse(c));
    return bracketed(items);
}

// Items without a name share one fixed text, so the output cannot tell them apart.
std::string showPCitem(const PCitem& i) { return i.isNamed() ? i.named()->nameof : "set or rule"; }

std::string showPCitems(const std::vector<PCitem>& is) {
    std::vector<std::string> items;
    for (const PCitem& i : is) items.push_back(showPCitem(i));
    return bracketed(items);
}

std::string showPC(const PC& pc) { return "PC " + showPCitems(pc.pre) + " " + showPCitems(pc.comp); }

}  // namespace vt
