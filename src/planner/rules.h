#pragma once
// Study rules between courses: prerequisites and corequisites, incompatibilities, priorities,
// the shrinking candidate pool, set-limit merging and blocks of prior study in named sets.
// All are pure functions; course identity is eqCourse throughout.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"

namespace vt {

// x is incompatible with c by c's incs (a block through its basis courses).
bool elemInc(const Course& x, const Course& c);
// Some element of xs is incompatible with c.
bool elemsInc(const Courses& xs, const Course& c);
// elemsInc xs y for some y of ys.
bool elemsIncs(const Courses& xs, const Courses& ys);
// c is in xs, directly or as a basis course of a block in xs.
bool elemC(const Course& c, const Courses& xs);
// The same over the list a followed by b, without building it.
bool elemC2(const Course& c, const Courses& a, const Courses& b);

// Whether the before-items of some clause are met by the list (true for no clause).
bool eachP(const Courses& taken, const std::vector<PC>& pcs);
// The keys of the plain courses a list holds, directly or as a block's basis courses: elemC's
// answer looked up instead of scanned, for a list asked about many times.
class TakenKeys {
public:
    explicit TakenKeys(const Courses& xs);
    // The keys of a list that starts with the one start has the keys of, followed by more.
    TakenKeys(const TakenKeys& start, const Courses& more);
    // elemC(c, xs).
    bool has(const Course& c) const;
    // Whether some plain course of the list has the key.
    bool hasKey(std::uint32_t k) const { return k / 64 < bits_.size() && ((bits_[k / 64] >> (k % 64)) & 1u); }

private:
    TakenKeys() = default;
    void add(const Course& c);
    std::vector<std::uint64_t> bits_;
};
// eachP over the list, its named items looked up among its keys.
bool eachP(const TakenKeys& keys, const Courses& taken, const std::vector<PC>& pcs);
// Whether the before-items and co-items of some clause are met by the list (true for no clause).
bool eachPC(const Courses& taken, const std::vector<PC>& pcs);
// eachPC over the list earlier followed by term, without building it unless a credit rule asks
// for the whole list. earlierKeys, when given, holds earlier's keys (TakenKeys of earlier): its
// named items are looked up there instead of scanned.
bool eachPC2(const Courses& earlier, const Courses& term, const std::vector<PC>& pcs,
             const TakenKeys* earlierKeys = nullptr);

// Priorities.
CourseSet getset(const CourseOrSet& entry);
std::vector<CourseSet> priosets(const HP& hp);
bool priopred(const HP& hp, const Course& c);
Courses priosfrom(const HP& hp, const Courses& xs);
Courses priorder(const Courses& xs, const std::vector<CourseOrSet>& prios);
std::vector<std::string> priopubnames(const HP& hp, const OptionSet& opts, const Symtree& symtab);

// The list a followed by the list b.
Courses concatCourses(const Courses& a, const Courses& b);
// The lists f(c) of the courses c of xs, one after the other in list order.
Courses concatOf(const Courses& (*f)(const Course&), const Courses& xs);

// The pool without the chosen courses and without every course incompatible with one of them
// (in either direction).
Courses remincs(const Courses& pool, const Courses& chosen);
// The same as marks on the pool's entries: marks (1) what remincs takes out of what is not
// marked yet.
void markRemincs(const Courses& pool, const Courses& chosen, std::vector<char>& gone);
// The union of the courses' incs lists, repeats removed.
Courses incsall(const Courses& xs);

// Set limits merged by name: the first entry of that name replaced, else appended.
std::vector<SetLimit> xupdate1(const SetLimit& e, const std::vector<SetLimit>& lims);
// Every entry of es merged with xupdate1, the last first.
std::vector<SetLimit> xupdate(const std::vector<SetLimit>& es, const std::vector<SetLimit>& lims);

// c is a block named after the set.
bool isBlockPart(const Course& c, const std::string& setName);

}  // namespace vt
