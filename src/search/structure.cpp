#include "search/structure.h"

#include <cadical.hpp>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <initializer_list>

#include "core/interrupt.h"

namespace vt {

namespace {

// Quotients rounded down and up, for numerators of either sign.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

bool hasBit(const std::vector<std::uint64_t>& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }

// Ends a solve when an interrupt is pending; the caller takes it once the solver returns.
class InterruptTerminator : public CaDiCaL::Terminator {
public:
    bool terminate() override { return interruptPending(); }
};

}  // namespace

// The problem as clauses. Literals are CaDiCaL's (variables from 1, negative for negation); one
// variable stands for false, so the constants need no special case.
class StructureEncoding {
public:
    explicit StructureEncoding(const StructureFacts& f);
    // 10: some placement meets every constraint; 20: none does; 0: not decided within the budget.
    // placement: when given, the courses (candidate indices) of every term, fixed.
    int solve(const StructureFacts& f, const StructureQuery& q, int conflicts,
              const std::vector<std::vector<std::uint32_t>>* placement = nullptr);

private:
    // A non-negative number in unary: at[k] holds exactly when the number is at least k
    // (at[0] is true); exact: the number is at most at.size()-1, else that top entry only says
    // "at least".
    struct Unary {
        std::vector<int> at;
        bool exact = true;
    };

    int var() { return ++vars_; }
    int T() const { return -F_; }
    void clause(std::initializer_list<int> lits) { clause(std::vector<int>(lits)); }
    void clause(const std::vector<int>& lits);
    // The literal "u is at least k": true for k <= 0, false beyond the top of an exact number.
    int atLeast(const Unary& u, std::int64_t k) const;
    // The weighted sum of the literals in unary, exact up to cap (at[cap] saturating).
    Unary sum(const std::vector<std::pair<int, std::int64_t>>& items, std::int64_t cap);
    // The same, asserted to stay at most bound (so exact).
    Unary boundedSum(const std::vector<std::pair<int, std::int64_t>>& items, std::int64_t bound);
    // a + b, exact up to cap.
    Unary add(const Unary& a, const Unary& b, std::int64_t cap);
    // The sum of the parts as a tree of adders, exact up to cap (at[cap] saturating).
    Unary total(std::vector<Unary> parts, std::int64_t cap);
    void atMostOne(const std::vector<int>& lits);
    // "Key k is done or taken in a term before t".
    int metBefore(std::uint32_t key, std::size_t t, const StructureFacts& f);
    int takenBefore(std::uint32_t key, std::size_t t, const StructureFacts& f);

    CaDiCaL::Solver solver_;
    InterruptTerminator terminator_;
    int vars_ = 0;
    int F_ = 0;
    std::size_t terms_ = 0;
    std::vector<std::vector<int>> x_;  // [candidate][term]
    std::vector<int> y_, avail_, due_;
    std::vector<int> done_, commit_;                    // per key (0: none made)
    std::vector<std::vector<int>> taken_, met_;         // per key, per term 0..terms (0: not made)
    std::vector<int> future_, start_, last_, act_, only_;
    std::vector<int> needA_, needB_;  // selectors of the credit still needed, in units
    std::vector<Unary> rowSum_;
    std::vector<std::int64_t> rowUnits_;
    std::vector<int> assumed_, implied_;
    // The assumptions the solver found contradictory, per question it answered "none", the oldest
    // let go first; and a mark per literal for matching them.
    std::deque<std::vector<int>> cores_;
    static constexpr std::size_t kMostCores = 4096;
    std::vector<char> marked_;
};

void StructureEncoding::clause(const std::vector<int>& lits) {
    for (int l : lits)
        if (l == T()) return;
    for (int l : lits)
        if (l != F_ && l != 0) solver_.add(l);
    solver_.add(0);
}

int StructureEncoding::atLeast(const Unary& u, std::int64_t k) const {
    if (k <= 0) return T();
    if (k < static_cast<std::int64_t>(u.at.size())) return u.at[static_cast<std::size_t>(k)];
    return F_;
}

StructureEncoding::Unary StructureEncoding::sum(const std::vector<std::pair<int, std::int64_t>>& items,
                                                std::int64_t cap) {
    // The sequential counter: after each item, at[k] <-> (before[k] or (item and before[k - w])).
    Unary prev;
    prev.at.assign(static_cast<std::size_t>(cap) + 1, F_);
    prev.at[0] = T();
    std::int64_t most = 0, weight = 0;
    for (const auto& [lit, w] : items) {
        if (lit == F_ || w <= 0) continue;
        weight += w;
        if (cap <= 0) continue;
        most = std::min(cap, most + w);
        Unary cur;
        cur.at.assign(static_cast<std::size_t>(cap) + 1, F_);
        cur.at[0] = T();
        for (std::int64_t k = 1; k <= most; ++k) {
            const int now = var();
            const int before = prev.at[static_cast<std::size_t>(k)];
            const int less = k - w <= 0 ? T() : prev.at[static_cast<std::size_t>(k - w)];
            cur.at[static_cast<std::size_t>(k)] = now;
            clause({-before, now});
            clause({-lit, -less, now});
            clause({-now, before, lit});
            clause({-now, before, less});
        }
        prev = std::move(cur);
    }
    // Exact when the whole weight fits under cap; else at[cap] says "at least".
    prev.exact = weight <= cap;
    return prev;
}

StructureEncoding::Unary StructureEncoding::boundedSum(const std::vector<std::pair<int, std::int64_t>>& items,
                                                       std::int64_t bound) {
    bound = std::max<std::int64_t>(bound, 0);
    Unary u = sum(items, bound + 1);
    clause({-atLeast(u, bound + 1)});
    u.at.resize(static_cast<std::size_t>(bound) + 1);
    u.exact = true;
    return u;
}

StructureEncoding::Unary StructureEncoding::add(const Unary& a, const Unary& b, std::int64_t cap) {
    const std::int64_t A = static_cast<std::int64_t>(a.at.size()) - 1, B = static_cast<std::int64_t>(b.at.size()) - 1;
    const std::int64_t C = std::min(cap, A + B);
    Unary c;
    c.at.assign(static_cast<std::size_t>(C) + 1, F_);
    c.at[0] = T();
    for (std::int64_t k = 1; k <= C; ++k) c.at[static_cast<std::size_t>(k)] = var();
    c.exact = a.exact && b.exact && A + B <= cap;
    for (std::int64_t i = 0; i <= A; ++i)
        for (std::int64_t j = 0; j <= B; ++j) {
            if (i + j >= 1) clause({-atLeast(a, i), -atLeast(b, j), c.at[static_cast<std::size_t>(std::min(i + j, C))]});
            // Both below the next value: the sum is below i + j + 1.
            if (i + j + 1 > C) continue;
            if ((i == A && !a.exact) || (j == B && !b.exact)) continue;
            clause({atLeast(a, i + 1), atLeast(b, j + 1), -c.at[static_cast<std::size_t>(i + j + 1)]});
        }
    return c;
}

StructureEncoding::Unary StructureEncoding::total(std::vector<Unary> parts, std::int64_t cap) {
    cap = std::max<std::int64_t>(cap, 0);
    while (parts.size() > 1) {
        std::vector<Unary> next;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(add(parts[i], parts[i + 1], cap));
        if (parts.size() % 2) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    Unary out;
    if (parts.empty()) out.at = {T()};
    else out = std::move(parts[0]);
    if (static_cast<std::int64_t>(out.at.size()) > cap + 1) {
        out.at.resize(static_cast<std::size_t>(cap) + 1);
        out.exact = false;
    }
    // Above an exact sum's most nothing holds. (A part that saturates has a top at least cap:
    // every row inside another counts up to the other's cap or to its whole credit.)
    if (out.exact) out.at.resize(static_cast<std::size_t>(cap) + 1, F_);
    return out;
}

void StructureEncoding::atMostOne(const std::vector<int>& lits) {
    std::vector<int> ls;
    for (int l : lits)
        if (l != F_) ls.push_back(l);
    if (ls.size() <= 6) {
        for (std::size_t i = 0; i < ls.size(); ++i)
            for (std::size_t j = i + 1; j < ls.size(); ++j) clause({-ls[i], -ls[j]});
        return;
    }
    // A ladder: s[i] holds when one of the first i+1 literals does.
    int prev = 0;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        const int s = i + 1 < ls.size() ? var() : 0;
        if (s) clause({-ls[i], s});
        if (prev) {
            clause({-prev, -ls[i]});
            if (s) clause({-prev, s});
        }
        prev = s;
    }
}

int StructureEncoding::takenBefore(std::uint32_t key, std::size_t t, const StructureFacts& f) {
    if (t == 0) return F_;
    std::vector<int>& of = taken_[key];
    if (of.empty()) of.assign(terms_ + 1, 0);
    if (!of[t]) {
        const int before = takenBefore(key, t - 1, f);
        const int v = var();
        std::vector<int> c{-v, before};
        for (std::uint32_t i : f.byKey[key]) c.push_back(x_[i][t - 1]);
        clause(c);
        of[t] = v;
    }
    return of[t];
}

int StructureEncoding::metBefore(std::uint32_t key, std::size_t t, const StructureFacts& f) {
    std::vector<int>& of = met_[key];
    if (of.empty()) of.assign(terms_ + 1, 0);
    if (!of[t]) {
        if (!done_[key]) done_[key] = var();
        const int v = var();
        clause({-v, done_[key], takenBefore(key, t, f)});
        of[t] = v;
    }
    return of[t];
}

StructureEncoding::StructureEncoding(const StructureFacts& f) {
    // Without the solver's pre- and inprocessing: the questions are many and small, each under
    // assumptions, and those rounds cost more than they save on them (measured on the edition's
    // tightest configurations: the slowest level's question about halved).
    solver_.configure("plain");
    solver_.set("quiet", 1);
    F_ = var();
    clause({-F_});
    const std::size_t n = f.candidates.size();
    const std::size_t D = f.terms.size();
    const std::size_t keys = f.nameKeys.size();
    terms_ = D;
    const std::int64_t g = f.unit;

    // Placement, availability and the terms' roles at a level.
    x_.assign(n, std::vector<int>(D, F_));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t t = 0; t < D; ++t)
            if ((f.candidates[i].offered >> t) & 1u) x_[i][t] = var();
    y_.resize(n);
    avail_.resize(n);
    due_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        y_[i] = var();
        avail_[i] = var();
        if (!f.candidates[i].forcedPrev.empty()) due_[i] = var();
        std::vector<int> some{-y_[i]};
        for (std::size_t t = 0; t < D; ++t) {
            clause({-x_[i][t], y_[i]});
            some.push_back(x_[i][t]);
        }
        clause(some);
        clause({-y_[i], avail_[i]});
    }
    future_.resize(D);
    start_.resize(D);
    last_.resize(D);
    act_.resize(D);
    only_.resize(D);
    for (std::size_t t = 0; t < D; ++t) {
        future_[t] = var();
        start_[t] = var();
        last_[t] = var();
        act_[t] = var();
        only_[t] = var();
        clause({-act_[t], future_[t]});
        for (std::size_t i = 0; i < n; ++i) clause({-x_[i][t], act_[t]});
    }

    // (once) and (clash).
    for (std::size_t k = 0; k < keys; ++k) {
        std::vector<int> all;
        for (std::uint32_t i : f.byKey[k])
            for (std::size_t t = 0; t < D; ++t) all.push_back(x_[i][t]);
        atMostOne(all);
    }
    for (const auto& [i, j] : f.clashes) clause({-y_[i], -y_[j]});
    for (std::uint32_t i : f.selfClash) clause({-y_[i]});
    for (const std::vector<std::uint32_t>& group : f.groups)
        for (std::size_t t = 0; t < D; ++t) {
            std::vector<int> lits;
            for (std::uint32_t i : group) lits.push_back(x_[i][t]);
            atMostOne(lits);
        }

    // (commit)
    commit_.assign(keys, 0);
    for (std::size_t k = 0; k < keys; ++k) {
        if (f.byKey[k].empty()) continue;
        commit_[k] = var();
        std::vector<int> some{-commit_[k]};
        for (std::uint32_t i : f.byKey[k]) some.push_back(y_[i]);
        clause(some);
    }

    // (fixed) and (pool): prescriptions, follow-on courses, and where a course outside the pools
    // can come from. due-in-the-start-term literals: w[i][t] -> start[t] and due[i].
    std::vector<std::vector<int>> dueHere(n, std::vector<int>(D, 0));
    auto dueAt = [&](std::size_t i, std::size_t t) {
        if (!due_[i]) return F_;
        if (!dueHere[i][t]) {
            const int w = var();
            clause({-w, start_[t]});
            clause({-w, due_[i]});
            dueHere[i][t] = w;
        }
        return dueHere[i][t];
    };
    // The ways a course can be fixed in term t besides its prescription.
    auto fixedWays = [&](std::size_t i, std::size_t t) {
        std::vector<int> ways;
        if (t > 0)
            for (std::uint32_t d : f.candidates[i].forcedPrev) ways.push_back(x_[d][t - 1]);
        ways.push_back(dueAt(i, t));
        return ways;
    };
    for (std::size_t t = 0; t < D; ++t) {
        const StructureFacts::Term& term = f.terms[t];
        auto prescribed = [&](std::size_t i) {
            return std::find(term.prescribed.begin(), term.prescribed.end(), i) != term.prescribed.end();
        };
        for (std::uint32_t p : term.prescribed) clause({-act_[t], x_[p][t]});
        for (const std::vector<std::uint32_t>& set : term.sets) {
            std::vector<int> some{-act_[t]};
            for (std::uint32_t i : set) some.push_back(x_[i][t]);
            clause(some);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (x_[i][t] == F_) {
                if (due_[i]) clause({-start_[t], -due_[i]});
                continue;
            }
            const StructureFacts::Candidate& c = f.candidates[i];
            if (due_[i]) clause({-start_[t], -due_[i], x_[i][t]});
            if (t + 1 < D)
                for (std::uint32_t next : c.forcedNext) clause({-x_[i][t], -act_[t + 1], x_[next][t + 1]});
            if (prescribed(i)) continue;
            // Outside the pools: only where fixed. In a term of fixed courses alone: the same.
            std::vector<int> ways = fixedWays(i, t);
            if (!c.pooled) {
                std::vector<int> cl{-x_[i][t]};
                cl.insert(cl.end(), ways.begin(), ways.end());
                clause(cl);
            }
            std::vector<int> cl{-only_[t], -x_[i][t]};
            cl.insert(cl.end(), ways.begin(), ways.end());
            clause(cl);
        }
    }

    // (prereq)
    done_.assign(keys, 0);
    taken_.assign(keys, {});
    met_.assign(keys, {});
    for (std::size_t i = 0; i < n; ++i) {
        const StructureFacts::Candidate& c = f.candidates[i];
        for (std::size_t t = 0; t < D; ++t) {
            if (x_[i][t] == F_) continue;
            for (const StructureFacts::Condition* cond : {&c.before, &c.upTo}) {
                if (cond->always) continue;
                const std::size_t by = cond == &c.before ? t : t + 1;
                std::vector<int> some{-x_[i][t]};
                for (const StructureFacts::Clause& keysOf : cond->clauses) {
                    if (keysOf.size() == 1) {
                        some.push_back(metBefore(keysOf[0], by, f));
                        continue;
                    }
                    const int a = var();
                    for (std::uint32_t k : keysOf) clause({-a, metBefore(k, by, f)});
                    some.push_back(a);
                }
                clause(some);
            }
        }
    }

    // (credit): each term's count without the exempt courses (a lower bound of what the primary
    // phase counts) and with them (an upper bound), and their running sums from the level's term.
    std::int64_t exemptUnits = 0;
    bool anyExempt = false;
    for (const StructureFacts::Candidate& c : f.candidates)
        if (c.exempt) {
            exemptUnits += c.units;
            anyExempt = true;
        }
    const std::int64_t needCap = std::max<std::int64_t>(0, ceilDiv(f.mostNeed, g));
    needA_.assign(static_cast<std::size_t>(needCap) + 1, 0);
    needB_.assign(static_cast<std::size_t>(needCap) + 1, 0);
    for (std::int64_t k = 0; k <= needCap; ++k) {
        if (k >= 1) needA_[static_cast<std::size_t>(k)] = var();
        needB_[static_cast<std::size_t>(k)] = var();
    }
    Unary lowBefore, highBefore;  // the running sums before term t
    lowBefore.at = {T()};
    highBefore.at = {T()};
    for (std::size_t t = 0; t < D; ++t) {
        const StructureFacts::Term& term = f.terms[t];
        const std::int64_t minU = ceilDiv(f.minCPS - term.nullCredit, g);
        const std::int64_t maxU = floorDiv(f.creditPerSem - term.nullCredit, g);
        std::int64_t fixedUnits = 0;
        for (std::uint32_t p : term.prescribed) fixedUnits += f.candidates[p].units;
        for (const StructureFacts::Candidate& c : f.candidates)
            if (!c.forcedPrev.empty() && ((c.offered >> t) & 1u)) fixedUnits += c.units;
        const std::int64_t lowCap = std::max(maxU, fixedUnits);
        std::vector<std::pair<int, std::int64_t>> low, high;
        for (std::size_t i = 0; i < n; ++i) {
            if (x_[i][t] == F_) continue;
            high.emplace_back(x_[i][t], f.candidates[i].units);
            if (!f.candidates[i].exempt) low.emplace_back(x_[i][t], f.candidates[i].units);
        }
        const Unary lowHere = boundedSum(low, lowCap);
        const Unary highHere = anyExempt ? boundedSum(high, lowCap + exemptUnits) : lowHere;
        const Unary lowSofar = add(lowBefore, lowHere, needCap + 1);
        const Unary highSofar = anyExempt ? add(highBefore, highHere, needCap + 1) : lowSofar;
        // More than the fixed courses: at most creditPerSem, and the credit total not passed.
        if (maxU < 0) clause({only_[t]});
        else clause({only_[t], -atLeast(lowHere, maxU + 1)});
        for (std::int64_t k = 0; k <= needCap; ++k) {
            clause({-needB_[static_cast<std::size_t>(k)], -atLeast(lowSofar, k + 1), only_[t]});
            if (k == 0) continue;
            const int na = needA_[static_cast<std::size_t>(k)];
            // The plan takes the term exactly while its count before it stays below totalC.
            clause({-na, -act_[t], -atLeast(lowBefore, k)});
            clause({-na, -future_[t], atLeast(highBefore, k), act_[t]});
            // At least minCPS, unless the plan ends with the term.
            if (minU > 0) clause({-na, -act_[t], atLeast(highHere, minU), atLeast(highSofar, k)});
            // The plan ends within the terms left.
            clause({-na, -last_[t], atLeast(highSofar, k)});
        }
        lowBefore = lowSofar;
        highBefore = highSofar;
    }

    // (limits): each row's credit from the courses to come, in unary up to the thresholds a level
    // can ask (prior study and plans so far only add credit).
    //
    // Rows over the same courses (a set limit and a comparison of one set) differ only in their
    // bounds and in the credit counted so far: they share one counter. A row holding the courses
    // of smaller rows adds those rows' counters to a counter of its other courses (the rows it
    // takes share no course), so a bound on one row bounds the others by propagation alone: with
    // separate counters over the same courses the solver has to learn each such sum by conflicts
    // (the degree's total against its parts' limits), which made proofs cost thousands of them.
    const std::size_t R = f.rows.size();
    rowSum_.resize(R);
    rowUnits_.assign(R, 0);
    std::vector<std::int64_t> rowCap(R, 0);
    std::vector<std::size_t> sameAs(R), order;
    for (std::size_t r = 0; r < R; ++r) {
        const StructureFacts::Row& row = f.rows[r];
        for (std::uint32_t i : row.members) rowUnits_[r] += f.candidates[i].units;
        std::int64_t cap = 0;
        if (row.lo > 0) cap = std::max(cap, ceilDiv(row.lo, g));
        if (row.hi >= 0 && floorDiv(row.hi, g) < rowUnits_[r]) cap = std::max(cap, floorDiv(row.hi, g) + 1);
        sameAs[r] = r;
        for (std::size_t o = 0; o < r; ++o)
            if (sameAs[o] == o && f.rows[o].members == row.members) {
                sameAs[r] = o;
                break;
            }
        rowCap[sameAs[r]] = std::max(rowCap[sameAs[r]], std::min(cap, rowUnits_[r]));
        if (sameAs[r] == r) order.push_back(r);
    }
    // Smaller rows first; each larger row takes the largest smaller rows that fit in what it has
    // not yet covered.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return f.rows[a].members.size() < f.rows[b].members.size(); });
    std::vector<std::vector<std::size_t>> inner(R);
    std::vector<std::vector<std::uint32_t>> rest(R);
    std::vector<char> inRow(n, 0), covered(n, 0);
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::vector<std::uint32_t>& members = f.rows[order[at]].members;
        for (std::uint32_t i : members) inRow[i] = 1;
        for (std::size_t before = at; before-- > 0;) {
            const std::vector<std::uint32_t>& m = f.rows[order[before]].members;
            if (m.empty() || m.size() >= members.size() ||
                !std::all_of(m.begin(), m.end(), [&](std::uint32_t i) { return inRow[i] && !covered[i]; }))
                continue;
            inner[order[at]].push_back(order[before]);
            for (std::uint32_t i : m) covered[i] = 1;
        }
        for (std::uint32_t i : members)
            if (!covered[i]) rest[order[at]].push_back(i);
        for (std::uint32_t i : members) inRow[i] = covered[i] = 0;
    }
    // A row inside another counts as far as the other asks (within its own courses' credit).
    for (std::size_t at = order.size(); at-- > 0;)
        for (std::size_t o : inner[order[at]])
            rowCap[o] = std::max(rowCap[o], std::min(rowCap[order[at]], rowUnits_[o]));
    for (std::size_t r : order) {
        std::vector<Unary> parts;
        for (std::size_t o : inner[r]) parts.push_back(rowSum_[o]);
        std::vector<std::pair<int, std::int64_t>> items;
        for (std::uint32_t i : rest[r]) items.emplace_back(y_[i], f.candidates[i].units);
        if (!items.empty()) parts.push_back(sum(items, rowCap[r]));
        rowSum_[r] = total(std::move(parts), rowCap[r]);
    }
    for (std::size_t r = 0; r < R; ++r) rowSum_[r] = rowSum_[sameAs[r]];

    solver_.connect_terminator(&terminator_);
}

int StructureEncoding::solve(const StructureFacts& f, const StructureQuery& q, int conflicts,
                             const std::vector<std::vector<std::uint32_t>>* placement) {
    const std::int64_t g = f.unit;
    const std::size_t D = f.terms.size();
    assumed_.clear();
    implied_.clear();
    auto assume = [this](int lit) {
        if (lit == T()) return true;
        if (lit == F_) return false;
        assumed_.push_back(lit);
        return true;
    };
    const std::int64_t needA = ceilDiv(q.need, g), needB = floorDiv(q.need, g);
    if (needA < 1 || needA >= static_cast<std::int64_t>(needA_.size())) return 0;
    assume(needA_[static_cast<std::size_t>(needA)]);
    assume(needB_[static_cast<std::size_t>(needB)]);
    for (std::size_t t = 0; t < D; ++t) {
        const std::int64_t tt = static_cast<std::int64_t>(t);
        const bool future = tt >= q.first && tt < q.first + q.terms;
        assume(future ? future_[t] : -future_[t]);
        assume(tt == q.first ? start_[t] : -start_[t]);
        if (tt == q.first + q.terms - 1) assume(last_[t]);
    }
    for (std::size_t i = 0; i < f.candidates.size(); ++i) {
        if (hasBit(q.unavailable, i)) assume(-avail_[i]);
        if (due_[i]) assume(hasBit(q.due, i) ? due_[i] : -due_[i]);
        else if (hasBit(q.due, i)) return 0;
    }
    for (std::size_t k = 0; k < f.nameKeys.size(); ++k) {
        if (done_[k]) assume(hasBit(q.done, k) ? done_[k] : -done_[k]);
        if (hasBit(q.commitments, k)) {
            if (!commit_[k]) return 20;
            assume(commit_[k]);
        }
    }
    for (std::size_t r = 0; r < f.rows.size(); ++r) {
        const StructureFacts::Row& row = f.rows[r];
        const std::int64_t cur = q.cur[r];
        if (cur < -kSmallMagnitude) continue;  // a row the level does not check
        const Unary& s = rowSum_[r];
        const std::int64_t top = static_cast<std::int64_t>(s.at.size()) - 1;
        // At least its minimum.
        const std::int64_t lo = ceilDiv(row.lo - cur, g);
        if (lo > rowUnits_[r]) return 20;
        if (lo >= 1 && lo <= top) {
            assume(s.at[static_cast<std::size_t>(lo)]);
            for (std::int64_t j = 1; j < lo; ++j) implied_.push_back(s.at[static_cast<std::size_t>(j)]);
        }
        // At most its maximum.
        const std::int64_t hi = floorDiv(row.hi - cur, g);
        if (hi < 0) return 20;
        if (hi + 1 <= top) {
            assume(-s.at[static_cast<std::size_t>(hi + 1)]);
            for (std::int64_t j = hi + 2; j <= top; ++j) implied_.push_back(-s.at[static_cast<std::size_t>(j)]);
        }
    }
    if (placement) {
        for (std::size_t t = 0; t < D; ++t)
            for (std::size_t i = 0; i < f.candidates.size(); ++i) {
                const bool in = t < placement->size() &&
                                std::find((*placement)[t].begin(), (*placement)[t].end(), i) != (*placement)[t].end();
                if (!assume(in ? x_[i][t] : -x_[i][t])) return 20;
            }
    }
    // A question that holds every assumption of a set the solver once found contradictory (its
    // own, or implied by its own) has no solution either.
    if (!placement) {
        marked_.resize(2 * static_cast<std::size_t>(vars_) + 2, 0);
        auto slot = [](int lit) { return 2 * static_cast<std::size_t>(std::abs(lit)) + (lit < 0 ? 1 : 0); };
        for (const std::vector<int>* lits : {&assumed_, &implied_})
            for (int lit : *lits) marked_[slot(lit)] = 1;
        bool known = false;
        for (const std::vector<int>& core : cores_) {
            known = std::all_of(core.begin(), core.end(), [&](int lit) { return marked_[slot(lit)] != 0; });
            if (known) break;
        }
        for (const std::vector<int>* lits : {&assumed_, &implied_})
            for (int lit : *lits) marked_[slot(lit)] = 0;
        if (known) return 20;
    }
    for (int lit : assumed_) solver_.assume(lit);
    solver_.limit("conflicts", conflicts);
    const int result = solver_.solve();
    if (result == 20 && !placement) {
        std::vector<int> core;
        for (int lit : assumed_)
            if (solver_.failed(lit)) core.push_back(lit);
        if (cores_.size() >= kMostCores) cores_.pop_front();
        cores_.push_back(std::move(core));
    }
    return result;
}

Structure::Structure(const PlanRun& run) : run_(StructureRun::of(run)) {}

Structure::~Structure() = default;

const StructureFacts& Structure::facts() {
    if (!facts_) facts_ = StructureFacts::of(run_);
    return *facts_;
}

bool Structure::provesNoPlan() {
    if (!rootAnswer_) {
        // A solve an interrupt held back from ending proves nothing and is asked again.
        if (const std::optional<bool> none = judge(rootQuery(facts(), run_))) rootAnswer_ = none;
        else return false;
    }
    return *rootAnswer_;
}

StructureEncoding& Structure::encoding() {
    if (!encoding_) encoding_ = std::make_unique<StructureEncoding>(facts());
    return *encoding_;
}

bool Structure::provesNone(const G12State& s, const G1State& p) {
    return judge(levelQuery(facts(), s, p)).value_or(false);
}

std::optional<bool> Structure::admits(const std::vector<Courses>& plan) {
    const StructureFacts& f = facts();
    const StructureQuery q = rootQuery(f, run_);
    if (!f.usable || !q.judged) return std::nullopt;
    if (q.impossible) return false;
    // A plan longer than the problem's terms is one no valid plan can be (termsUsed).
    if (plan.size() > f.terms.size()) return false;
    std::vector<std::vector<std::uint32_t>> placement;
    for (const Courses& term : plan) {
        placement.emplace_back();
        for (const Course& c : term) {
            const std::int64_t i = f.candidateIndex(c);
            if (i < 0) return false;
            placement.back().push_back(static_cast<std::uint32_t>(i));
        }
    }
    const int result = encoding().solve(f, q, kConflicts, &placement);
    if (result == 0) return std::nullopt;
    return result == 10;
}

std::optional<bool> Structure::judge(const StructureQuery& q) {
    const StructureFacts& f = facts();
    if (!f.usable || !q.judged) return false;
    ++asked_;
    if (q.impossible) {
        ++proved_;
        return true;
    }
    q.keyInto(key_);
    if (auto it = kept_.find(key_); it != kept_.end()) {
        ++keptHits_;
        if (it->second) ++proved_;
        return it->second;
    }
    pollInterrupt();
    ++solved_;
    const int result = encoding().solve(f, q, kConflicts);
    if (result == 0 && interruptPending()) {
        // An interrupt ended the solve: it is taken here, and the question stays unanswered.
        pollInterrupt();
        return std::nullopt;
    }
    if (result == 0) ++undecided_;
    const bool none = result == 20;
    if (kept_.size() >= kMostKept) kept_.clear();
    kept_.emplace(key_, none);
    if (none) ++proved_;
    return none;
}

}  // namespace vt
