#pragma once
// Study terms, named sets, set limits, the program-parameters record HP, run modes and outcomes.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/course.h"

namespace vt {

// The upper limit of a set without maximum.
inline constexpr std::int64_t kNoUpperLimit = std::numeric_limits<std::int64_t>::max();

std::string showWhen(const When& w);

// Whether a comes no later than b in the sequence (the first occurrence of a decides).
bool monot(const std::vector<std::string>& seq, const std::string& a, const std::string& b);

// A named set: public flag, name and membership test.
struct SS {
    bool pub = false;
    std::string name;
    CourseSet pred;
};
inline bool sspub(const SS& s) { return s.pub; }
inline const std::string& ssname(const SS& s) { return s.name; }
inline const CourseSet& sspred(const SS& s) { return s.pred; }

// A set as the result of a lookup or an element: its name and its membership test.
using NamedSet = std::pair<std::string, CourseSet>;

// Either a course or a named set.
struct CourseOrSet {
    std::variant<Course, NamedSet> v;
    bool isCourse() const { return v.index() == 0; }
    const Course& course() const { return std::get<0>(v); }
    const NamedSet& set() const { return std::get<1>(v); }
};

// One credit limit of the parameters: set name, membership test, lower and upper limit.
struct SetLimit {
    std::string limname;
    CourseSet limset;
    std::int64_t limlower = 0;
    std::int64_t limupper = kNoUpperLimit;
};
inline const std::string& t1of4(const SetLimit& l) { return l.limname; }
inline const CourseSet& t2of4(const SetLimit& l) { return l.limset; }
inline std::int64_t t3of4(const SetLimit& l) { return l.limlower; }
inline std::int64_t t4of4(const SetLimit& l) { return l.limupper; }
struct LimitTriple {
    std::string name;
    std::int64_t lower;
    std::int64_t upper;
};
inline LimitTriple t134of4(const SetLimit& l) { return {l.limname, l.limlower, l.limupper}; }

// The program-parameters record: 23 fields in their record order.
struct HP {
    CreditRule valid;
    std::optional<std::int64_t> duration;
    std::int64_t totalC = 0;
    std::vector<SetLimit> setlims;
    Courses musthaves;
    std::int64_t creditPerSem = 0;
    std::int64_t minCPS = 0;
    std::int64_t threshold = 0;
    std::int64_t creditDelta = 0;
    std::vector<CourseSet> mutexsets;
    Courses preuniverse;
    Courses universe;
    std::vector<std::string> semseq;
    std::string semstart;
    std::optional<When> syfrom;
    std::optional<When> syuntil;
    std::vector<CourseOrSet> priorities;
    std::vector<std::string> partitions;
    std::string printname;
    std::string ctxpre;
    std::string ctxpost;
    std::optional<std::string> defschname;
    std::optional<std::vector<std::string>> exclusives;
};

// The run's parameters as held by computations that outlive the call that starts them.
using HPRef = std::shared_ptr<const HP>;

// Run modes.
enum class Options { Debug, Help, InfoOnly, Longests, PowerUser, Unspec, Verbose, Windows, SP1, SP2 };

// The set of active run modes, used as a membership test: opts(Options::Debug).
class OptionSet {
public:
    OptionSet() = default;
    OptionSet(std::initializer_list<Options> os) {
        for (Options o : os) bits_ |= bit(o);
    }
    bool operator()(Options o) const { return (bits_ & bit(o)) != 0; }
    OptionSet with(Options o) const {
        OptionSet s = *this;
        s.bits_ |= bit(o);
        return s;
    }
    OptionSet without(Options o) const {
        OptionSet s = *this;
        s.bits_ &= ~bit(o);
        return s;
    }
    bool operator==(const OptionSet&) const = default;

private:
    static unsigned bit(Options o) { return 1u << static_cast<unsigned>(o); }
    unsigned bits_ = 0;
};

// The outcome of obtaining a configuration.
struct GotSchema {
    enum Kind { GotOK, GotAbort, GotErr };
    Kind kind = GotOK;
    std::string message;  // GotErr only
    static GotSchema ok() { return {GotOK, {}}; }
    static GotSchema abort() { return {GotAbort, {}}; }
    static GotSchema err(std::string m) { return {GotErr, std::move(m)}; }
};

// The navigator's outcome.
enum class DPX { Dok, Dquit, Dkill };

}  // namespace vt
