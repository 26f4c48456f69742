/*
 * Small computations on the parameters, the argument list and credit counts. tdiffsets moves its
 * two lists into shared constant vectors, and shortfalls walks them one name per step, so the
 * sequence does not depend on the caller's lists staying alive.
 */
#include "catalogue/helpers.h"

#include <algorithm>
#include <memory>

#include "core/failure.h"

namespace vt {

const Seq<std::int64_t>& zeroes() {
    static const Seq<std::int64_t> z = iterate<std::int64_t>(0, [](std::int64_t) { return std::int64_t{0}; });
    return z;
}

std::vector<MutexCount> mutex0(const HP& hp) {
    std::vector<MutexCount> out;
    out.reserve(hp.mutexsets.size());
    for (const CourseSet& g : hp.mutexsets) out.emplace_back(g, 0);
    return out;
}

std::vector<std::string> purgeargs(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args)
        if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    // Example: "-d", "a", "-d", "a" becomes "-d", "a" after the loop and "a" here.
    out.erase(std::remove(out.begin(), out.end(), std::string("-d")), out.end());
    return out;
}

namespace {
Seq<std::int64_t> shortfalls(std::shared_ptr<const std::vector<std::string>> names, std::size_t i,
                             std::shared_ptr<const std::vector<LimitSofar>> entries) {
    using S = Seq<std::int64_t>::Step;
    return Seq<std::int64_t>(Seq<std::int64_t>::Gen([=]() -> S {
        // The end of the names is tested before the entries, so an empty list of names ends
        // quietly even without entries. With names left and no entries, the step throws.
        if (i >= names->size()) return S::end();
        if (entries->empty()) throw Fatal("(setlims hp,xsofars) exhausted in tdiffsets");
        std::int64_t shortfall = 0;
        for (const LimitSofar& e : *entries) {
            // The first entry with the name decides. A lower limit of 12 with 9 counted gives 3;
            // with 15 counted, tdiff gives 0 rather than -3.
            if (e.first.limname == (*names)[i]) {
                shortfall = tdiff(e.first.limlower, e.second);
                break;
            }
        }
        return S::yield(shortfall, shortfalls(names, i + 1, entries));
    }));
}
}  // namespace

Seq<std::int64_t> tdiffsets(std::vector<std::string> names, std::vector<LimitSofar> entries) {
    return shortfalls(std::make_shared<const std::vector<std::string>>(std::move(names)), 0,
                      std::make_shared<const std::vector<LimitSofar>>(std::move(entries)));
}

std::string outCred(const HP& hp, std::int64_t credit) { return hp.ctxpre + std::to_string(credit) + hp.ctxpost; }

}  // namespace vt
