#pragma once
// Small helpers shared by the planner, the configuration code, the navigator and the reports.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/params.h"
#include "core/seq.h"

namespace vt {

template <class A, class B, class C>
const A& t1of3(const std::tuple<A, B, C>& t) { return std::get<0>(t); }
template <class A, class B, class C>
const B& t2of3(const std::tuple<A, B, C>& t) { return std::get<1>(t); }
template <class A, class B, class C>
const C& t3of3(const std::tuple<A, B, C>& t) { return std::get<2>(t); }

// The endless list 0, 0, 0, ... (one shared value).
const Seq<std::int64_t>& zeroes();

// An incompatibility group with the number of its members chosen so far.
using MutexCount = std::pair<CourseSet, std::int64_t>;
// Every group of the parameters' incompatibility groups with count 0.
std::vector<MutexCount> mutex0(const HP& hp);

template <class T>
std::vector<T> thd(const std::vector<std::vector<T>>& xss) { return xss.empty() ? std::vector<T>{} : xss.front(); }
template <class T>
std::vector<T> ttl(const std::vector<T>& xs) { return xs.empty() ? xs : std::vector<T>(xs.begin() + 1, xs.end()); }

inline std::int64_t tdiff(std::int64_t x, std::int64_t y) { return x < y ? 0 : x - y; }
inline bool lzimp(bool a, bool b) { return !a || b; }

template <class T>
bool findVP(const std::vector<std::pair<bool, T>>& ps) {
    for (const auto& p : ps)
        if (p.first) return true;
    return false;
}

// Either-values: the value of the first kind passes unchanged, a pair becomes a triple.
template <class L, class A, class B>
std::variant<L, std::tuple<A, B, bool>> rollover(const std::variant<L, std::pair<A, B>>& e) {
    if (e.index() == 0) return std::get<0>(e);
    const auto& p = std::get<1>(e);
    return std::tuple<A, B, bool>{p.first, p.second, false};
}
template <class L, class R>
const L& getLeft(const std::variant<L, R>& e) {
    if (e.index() != 0) throw Fatal("attempt to getLeft Right");
    return std::get<0>(e);
}
template <class L, class R>
const R& getRight(const std::variant<L, R>& e) {
    if (e.index() != 1) throw Fatal("attempt to getRight Left");
    return std::get<1>(e);
}

// Command-line arguments with repetitions removed (first kept), then "-d" removed.
std::vector<std::string> purgeargs(const std::vector<std::string>& args);

// Whether the elements hold, in order, one element for each test (an element serves one test).
template <class T>
bool psinc(const std::vector<std::function<bool(const T&)>>& tests, const std::vector<T>& xs) {
    // Greedy matching from the front is what the backtracking definition amounts to: the first
    // element satisfying the first test is always as good a choice as any later one.
    std::size_t t = 0;
    for (std::size_t i = 0; i < xs.size() && t < tests.size(); ++i)
        if (tests[t](xs[i])) ++t;
    return t == tests.size();
}

// A set limit with the credit counted so far in its set.
using LimitSofar = std::pair<SetLimit, std::int64_t>;
// The shortfall against each named set's lower limit, in the order of the names; produced on
// demand (a name without an entry has no shortfall).
Seq<std::int64_t> tdiffsets(std::vector<std::string> names, std::vector<LimitSofar> entries);

// A credit value framed by the parameters' texts before and after credits.
std::string outCred(const HP& hp, std::int64_t credit);

template <class T, class F>
void mapio(F&& action, const std::vector<T>& xs) {
    for (const T& x : xs) action(x);
}

}  // namespace vt
