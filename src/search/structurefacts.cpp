#include "search/structurefacts.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "catalogue/prefixrule.h"
#include "planner/rules.h"
#include "planner/setcount.h"
#include "planner/studyterms.h"

namespace vt {

namespace {

constexpr std::int64_t kBeyond = kSmallMagnitude;

std::int64_t clampRow(std::int64_t v) { return std::clamp(v, -kBeyond, kBeyond); }

void setBit(std::vector<std::uint64_t>& bits, std::size_t i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }
bool hasBit(const std::vector<std::uint64_t>& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }
std::vector<std::uint64_t> noBits(std::size_t n) { return std::vector<std::uint64_t>((n + 63) / 64, 0); }

// The facts of a run that cannot be written, with the reason.
StructureFacts unusable(StructureFacts f, const char* why) {
    f.usable = false;
    f.why = why;
    return f;
}

// The most terms from the run's start a valid plan can use. The plan goes on exactly while the
// credit its terms count stays below the total it needs, and ends with the term that reaches it;
// so its terms before the last count less than that need between them. Two bounds, the lesser
// holds:
//   - each term before the last counts at least minCPS less the term's prescribed NULL credit:
//     the terms before the last are at most as many as the first terms whose minima stay below
//     the need together;
//   - a term's count is a sum of candidates' credits (multiples of the unit) unless it holds a
//     NULL pseudo-course; one that counts nothing but takes a course takes one of no credit, or
//     a follow-on course the primary phase does not count (each at most once); and a run of
//     terms without any course is at most one shorter than the term sequence (validation's limit
//     on them), each such run followed by a term with a course, as the plan's last term is one.
// nullCredits: the prescribed NULL credit of each term the prescription reaches; nullTerms: how
// many of those terms hold a NULL pseudo-course.
std::int64_t termsUsed(const StructureFacts& f, const std::vector<std::int64_t>& nullCredits, std::int64_t nullTerms,
                       std::int64_t termSequence, std::int64_t duration) {
    const std::int64_t need = f.mostNeed;
    if (need <= 0) return 1;
    std::int64_t bound = duration;
    // The minima: term by term through the prescription, then minCPS a term.
    auto least = [&f](std::int64_t nulls) { return f.minCPS > nulls ? f.minCPS - nulls : 0; };
    std::int64_t left = need;  // what the terms so far leave of the need
    const std::int64_t prescribed = static_cast<std::int64_t>(nullCredits.size());
    for (std::int64_t k = 0; k < std::min(prescribed, bound) && left > 0; ++k) {
        left -= std::min(left, least(nullCredits[static_cast<std::size_t>(k)]));
        if (left == 0) bound = k + 1;
    }
    if (left > 0 && f.minCPS > 0 && prescribed < bound) {
        const std::int64_t more = left / f.minCPS + (left % f.minCPS != 0 ? 1 : 0);
        if (more <= bound - prescribed) bound = prescribed + more;
    }
    // The counts and the empty terms.
    std::int64_t counting = (need + f.unit - 1) / f.unit - 1;
    std::int64_t other = nullTerms;
    for (const StructureFacts::Candidate& c : f.candidates)
        if (c.units == 0 || c.exempt) ++other;
    const std::int64_t withCourses = counting + other + 1;
    const std::int64_t perCourseTerm = std::max<std::int64_t>(1, termSequence);
    if (withCourses <= bound / perCourseTerm) bound = withCourses * perCourseTerm;
    return std::max<std::int64_t>(1, bound);
}

}  // namespace

std::int64_t StructureFacts::keyIndex(const Course& c) const {
    if (!isCourseC(c) || c->nameKey >= keyOf.size() || keyOf[c->nameKey] == 0) return -1;
    return keyOf[c->nameKey] - 1;
}

std::int64_t StructureFacts::candidateIndex(const Course& c) const {
    const std::int64_t k = keyIndex(c);
    if (k < 0) return -1;
    const std::vector<std::uint32_t>& of = byKey[static_cast<std::size_t>(k)];
    for (std::uint32_t i : of)
        if (candidates[i].course.get() == c.get()) return i;
    return of.empty() ? -1 : of.front();
}

StructureRun StructureRun::of(const PlanRun& run) {
    StructureRun r;
    if (run.opts()(Options::Unspec)) {
        r.unspec = true;
        r.hp = run.runParams();
        return r;
    }
    try {
        r.duration = run.maxDuration();
        r.priorCredit = run.priorCredit();
        r.start = run.inputs().start;
        r.candidates = run.candidates();
        r.prioverse = run.prioverse();
        r.secoverse = run.secoverse();
        r.rulePriors = run.rulePriors();
        r.commitments = run.commitments();
        r.choiceSems = run.choiceSems();
        r.priorSofars = run.priorSofars();
        r.hp = run.runParams();
    } catch (const std::exception&) {
        return StructureRun{};
    }
    return r;
}

StructureFacts StructureFacts::of(const StructureRun& run) {
    StructureFacts f;
    f.hp = run.hp;
    if (!f.hp) return unusable(std::move(f), "a value of the run that fails");
    const HP& hp = *f.hp;
    // Placeholders of unspecified credit are no candidates.
    if (run.unspec) return unusable(std::move(f), "unspecified credit");
    try {
        const std::int64_t duration = run.duration;
        if (duration < 1) return unusable(std::move(f), "terms");
        f.totalC = hp.totalC;
        f.creditPerSem = hp.creditPerSem;
        f.minCPS = hp.minCPS;
        if (__builtin_sub_overflow(hp.totalC, run.priorCredit, &f.mostNeed) || f.mostNeed > kBeyond / 1024)
            return unusable(std::move(f), "a credit out of range");

        // The candidates, each record once, and the keys.
        auto addKey = [&f](const Course& c) -> std::uint32_t {
            const std::uint32_t n = c->nameKey;
            if (n >= f.keyOf.size()) f.keyOf.resize(n + 1, 0);
            if (f.keyOf[n] == 0) {
                f.nameKeys.push_back(n);
                f.byKey.emplace_back();
                f.keyOf[n] = static_cast<std::uint32_t>(f.nameKeys.size());
            }
            return f.keyOf[n] - 1;
        };
        for (const Course& c : run.candidates) {
            if (!isCourseC(c)) return unusable(std::move(f), "a candidate that is no course");
            if (std::any_of(f.candidates.begin(), f.candidates.end(),
                            [&](const Candidate& d) { return d.course.get() == c.get(); }))
                continue;
            if (f.candidates.size() >= kMostCandidates) return unusable(std::move(f), "candidates");
            Candidate d;
            d.course = c;
            d.key = addKey(c);
            f.byKey[d.key].push_back(static_cast<std::uint32_t>(f.candidates.size()));
            f.candidates.push_back(std::move(d));
        }
        const std::size_t n = f.candidates.size();

        // The credit unit: every candidate's credit is a multiple of it.
        std::int64_t unit = 0;
        for (const Candidate& d : f.candidates) {
            const std::int64_t cr = credit(d.course);
            if (cr < 0 || cr > kBeyond / 1024) return unusable(std::move(f), "a credit out of range");
            unit = std::gcd(unit, cr);
        }
        f.unit = unit > 0 ? unit : 1;

        std::vector<char> pooledKey(f.nameKeys.size(), 0);
        for (const Courses* pool : {&run.prioverse, &run.secoverse})
            for (const Course& c : *pool) {
                const std::int64_t k = f.keyIndex(c);
                if (k >= 0) pooledKey[static_cast<std::size_t>(k)] = 1;
            }

        for (Candidate& d : f.candidates) {
            d.units = credit(d.course) / f.unit;
            d.pooled = pooledKey[d.key] != 0;
            d.priority = priopred(hp, d.course);
        }

        // Follow-on courses: due after their course, unless a priority course after a course of
        // the final phase.
        for (std::uint32_t i = 0; i < n; ++i) {
            for (const Course& next : nexts(f.candidates[i].course)) {
                const std::int64_t j = f.candidateIndex(next);
                if (!isCourseC(next) || j < 0) return unusable(std::move(f), "a follow-on course that is no candidate");
                Candidate& to = f.candidates[static_cast<std::size_t>(j)];
                if (!f.candidates[i].priority && to.priority) continue;
                if (std::find(f.candidates[i].forcedNext.begin(), f.candidates[i].forcedNext.end(),
                              static_cast<std::uint32_t>(j)) != f.candidates[i].forcedNext.end())
                    continue;
                f.candidates[i].forcedNext.push_back(static_cast<std::uint32_t>(j));
                to.forcedPrev.push_back(i);
                // Due after a course of the final phase: the primary phase kept no credit for it.
                if (!f.candidates[i].priority) to.exempt = true;
            }
        }

        // The terms: no more than a valid plan can use (termsUsed), nor than the run allows.
        std::vector<std::int64_t> nullCredits;
        std::int64_t nullTerms = 0;
        for (ChoiceSems cs = run.choiceSems; !cs.empty(); cs = cs.rest()) {
            std::int64_t nulls = 0;
            bool any = false;
            for (const CourseOrTest& e : cs.first())
                if (e.isCourse() && isNullC(e.course())) {
                    const std::int64_t cr = credit(e.course());
                    if (cr < 0 || cr > kBeyond / 1024) return unusable(std::move(f), "a credit out of range");
                    nulls += cr;
                    any = true;
                }
            nullCredits.push_back(nulls);
            nullTerms += any ? 1 : 0;
        }
        const std::int64_t used =
            termsUsed(f, nullCredits, nullTerms, static_cast<std::int64_t>(hp.semseq.size()), duration);
        if (used > static_cast<std::int64_t>(kMostTerms)) return unusable(std::move(f), "terms");
        When w = run.start;
        for (std::int64_t t = 0; t < used; ++t) {
            f.terms.push_back(Term{w, {}, {}, 0});
            if (t + 1 < used) w = nsy(hp.semseq, w);
        }
        for (Candidate& d : f.candidates)
            for (std::size_t t = 0; t < f.terms.size(); ++t)
                if (offered(hp, d.course, f.terms[t].when)) d.offered |= std::uint64_t{1} << t;

        // Prerequisites, by key.
        for (Candidate& d : f.candidates) {
            const std::vector<PC>& clauses = pcs(d.course);
            if (clauses.empty()) continue;
            d.before.always = d.upTo.always = false;
            for (const PC& pc : clauses) {
                for (Condition* cond : {&d.before, &d.upTo}) {
                    if (cond->always) continue;
                    Clause keys;
                    bool never = false;
                    auto take = [&](const std::vector<PCitem>& items) {
                        for (const PCitem& item : items) {
                            if (!item.isNamed()) continue;  // a credit rule: taken as met
                            if (!isCourseC(item.named())) {
                                never = true;
                                continue;
                            }
                            const std::uint32_t k = addKey(item.named());
                            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
                        }
                    };
                    take(pc.pre);
                    if (cond == &d.upTo) take(pc.comp);
                    if (never) continue;
                    if (keys.empty()) {
                        cond->always = true;
                        cond->clauses.clear();
                    } else {
                        cond->clauses.push_back(std::move(keys));
                    }
                }
            }
        }

        // Prescriptions, term by term from the start.
        std::size_t t = 0;
        for (ChoiceSems cs = run.choiceSems; !cs.empty() && t < f.terms.size(); cs = cs.rest(), ++t) {
            Term& term = f.terms[t];
            for (const CourseOrTest& e : cs.first()) {
                if (!e.isCourse()) {
                    std::vector<std::uint32_t> members;
                    for (std::uint32_t i = 0; i < n; ++i)
                        if (e.test()(f.candidates[i].course)) members.push_back(i);
                    term.sets.push_back(std::move(members));
                    continue;
                }
                const Course& c = e.course();
                if (isNullC(c)) {
                    if (priopred(hp, c)) return unusable(std::move(f), "a priority NULL course");
                    if (credit(c) < 0 || credit(c) > kBeyond / 1024) return unusable(std::move(f), "a credit out of range");
                    term.nullCredit += credit(c);
                    continue;
                }
                const std::int64_t i = f.candidateIndex(c);
                if (!isCourseC(c) || i < 0) return unusable(std::move(f), "a prescribed entry that is no candidate");
                if (std::find(term.prescribed.begin(), term.prescribed.end(), static_cast<std::uint32_t>(i)) ==
                    term.prescribed.end())
                    term.prescribed.push_back(static_cast<std::uint32_t>(i));
            }
        }

        // Rows: the set limits, then the rule's comparisons.
        for (std::size_t l = 0; l < hp.setlims.size(); ++l)
            f.rows.push_back(Row{clampRow(hp.setlims[l].limlower), clampRow(hp.setlims[l].limupper), true, l, {}});
        f.comparisons = ruleComparisons(hp.valid);
        if (f.comparisons)
            for (std::size_t k = 0; k < f.comparisons->size(); ++k) {
                const SetComparison& c = (*f.comparisons)[k];
                Row r{-kBeyond, kBeyond, false, k, {}};
                if (c.rel != SetComparison::Rel::le) r.lo = clampRow(c.constant);
                if (c.rel != SetComparison::Rel::ge) r.hi = clampRow(c.constant);
                f.rows.push_back(r);
            }
        auto inRow = [&](const Row& r, const Course& c) {
            return r.limit ? hp.setlims[r.index].limset(c) : (*f.comparisons)[r.index].set(c);
        };
        for (std::uint32_t r = 0; r < f.rows.size(); ++r)
            for (std::uint32_t i = 0; i < n; ++i)
                if (inRow(f.rows[r], f.candidates[i].course)) {
                    f.rows[r].members.push_back(i);
                    f.candidates[i].rows.push_back(r);
                }

        // Incompatibilities.
        f.clashBits.assign(n, noBits(n));
        for (std::uint32_t i = 0; i < n; ++i)
            for (const Course& y : incs(f.candidates[i].course)) {
                const std::int64_t k = f.keyIndex(y);
                if (k < 0) continue;
                for (std::uint32_t j : f.byKey[static_cast<std::size_t>(k)]) {
                    if (j == i) {
                        f.selfClash.push_back(i);
                        continue;
                    }
                    if (hasBit(f.clashBits[i], j)) continue;
                    setBit(f.clashBits[i], j);
                    setBit(f.clashBits[j], i);
                    f.clashes.emplace_back(std::min(i, j), std::max(i, j));
                }
            }
        for (const CourseSet& group : hp.mutexsets) {
            std::vector<std::uint32_t> members;
            for (std::uint32_t i = 0; i < n; ++i)
                if (group(f.candidates[i].course)) members.push_back(i);
            if (members.size() > 1) f.groups.push_back(std::move(members));
        }

        // Prior study.
        f.priors = run.rulePriors;
        f.priorCur.assign(f.rows.size(), 0);
        for (const Course& c : f.priors)
            for (std::size_t r = 0; r < f.rows.size(); ++r)
                if (!f.rows[r].limit && inRow(f.rows[r], c)) f.priorCur[r] += credit(c);
        const std::size_t keys = f.nameKeys.size();
        f.priorDone = noBits(keys);
        f.priorOwn = noBits(keys);
        for (const Course& c : f.priors) {
            if (isBlockC(c)) {
                for (const Course& b : exempts(c))
                    if (f.keyIndex(b) >= 0) setBit(f.priorDone, static_cast<std::size_t>(f.keyIndex(b)));
            } else if (f.keyIndex(c) >= 0) {
                setBit(f.priorDone, static_cast<std::size_t>(f.keyIndex(c)));
                setBit(f.priorOwn, static_cast<std::size_t>(f.keyIndex(c)));
            }
        }
        const TakenKeys priorKeys(f.priors);
        f.priorClash = noBits(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Course& c = f.candidates[i].course;
            bool clash = false;
            for (const Course& y : incs(c)) clash = clash || priorKeys.has(y);
            for (const Course& x : f.priors) clash = clash || elemInc(c, x);
            if (clash) setBit(f.priorClash, i);
        }
    } catch (const std::exception&) {
        // A test that fails is left to fail where the search asks it.
        return unusable(std::move(f), "a test that fails");
    }
    f.usable = true;
    return f;
}

void StructureQuery::keyInto(std::string& out) const {
    out.clear();
    auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(first);
    put(terms);
    put(need);
    for (std::int64_t c : cur) put(c);
    for (const std::vector<std::uint64_t>* bits : {&unavailable, &done, &commitments, &due})
        for (std::uint64_t w : *bits) put(w);
}

namespace {

// The parts of a question that are the same for the root and a level: prior study then the
// courses of the plan so far (their candidate indices), the commitments left and the last term's
// courses.
StructureQuery query(const StructureFacts& f, std::int64_t first, std::int64_t terms, std::int64_t counted,
                     const std::vector<std::uint32_t>& plan, const Sofars& totals, const Courses& commitments,
                     const Courses& last) {
    StructureQuery q;
    const std::int64_t duration = static_cast<std::int64_t>(f.terms.size());
    if (first < 0 || first >= duration || terms < 1) return q;
    q.first = first;
    // A valid plan ends within the problem's terms (termsUsed).
    q.terms = std::min(terms, duration - first);
    if (__builtin_sub_overflow(f.totalC, counted, &q.need)) return q;
    if (q.need <= 0 || q.need > kBeyond) return q;
    const std::size_t n = f.candidates.size();
    q.done = f.priorDone;
    q.unavailable = f.priorClash;
    for (std::uint32_t i : plan) {
        setBit(q.done, f.candidates[i].key);
        for (std::size_t w = 0; w < q.unavailable.size(); ++w) q.unavailable[w] |= f.clashBits[i][w];
    }
    // The courses of the keys prior study or the plan holds themselves.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t k = f.candidates[i].key;
        if (hasBit(f.priorOwn, k)) setBit(q.unavailable, i);
    }
    for (std::uint32_t i : plan)
        for (std::uint32_t j : f.byKey[f.candidates[i].key]) setBit(q.unavailable, j);

    q.cur.assign(f.rows.size(), 0);
    for (std::size_t r = 0; r < f.rows.size(); ++r) {
        const StructureFacts::Row& row = f.rows[r];
        if (row.limit) {
            // A limit the running totals do not reach is not checked at the plan's end.
            q.cur[r] = row.index < totals.size() ? totals[row.index] : std::int64_t{-1} << 62;
            if (row.index < totals.size() && (totals[row.index] < -kBeyond || totals[row.index] > kBeyond)) return q;
        } else {
            q.cur[r] = f.priorCur[r];
        }
    }
    for (std::uint32_t i : plan)
        for (std::uint32_t r : f.candidates[i].rows)
            if (!f.rows[r].limit) q.cur[r] += credit(f.candidates[i].course);

    q.commitments.assign((f.nameKeys.size() + 63) / 64, 0);
    for (const Course& c : commitments) {
        const std::int64_t k = f.keyIndex(c);
        if (k < 0 || f.byKey[static_cast<std::size_t>(k)].empty()) {
            // No term can take it: the plan's end would find it unscheduled.
            q.impossible = true;
        } else {
            setBit(q.commitments, static_cast<std::size_t>(k));
        }
    }
    q.due = noBits(n);
    for (const Course& c : last) {
        const std::int64_t i = f.candidateIndex(c);
        if (i < 0) return q;
        for (std::uint32_t j : f.candidates[static_cast<std::size_t>(i)].forcedNext) setBit(q.due, j);
    }
    q.judged = true;
    return q;
}

}  // namespace

StructureQuery levelQuery(const StructureFacts& f, const G12State& s, const G1State& p) {
    if (!f.usable || s.hp != f.hp || p.hp != f.hp || !(s.sem == p.sem)) return {};
    std::int64_t first = -1;
    for (std::size_t t = 0; t < f.terms.size() && first < 0; ++t)
        if (f.terms[t].when == s.sem) first = static_cast<std::int64_t>(t);
    // The courses so far: prior study, then the plan's.
    const Courses& sofar = s.prior12;
    if (sofar.size() < f.priors.size()) return {};
    for (std::size_t i = 0; i < f.priors.size(); ++i)
        if (sofar[i].get() != f.priors[i].get()) return {};
    std::vector<std::uint32_t> plan;
    plan.reserve(sofar.size() - f.priors.size());
    for (std::size_t i = f.priors.size(); i < sofar.size(); ++i) {
        const std::int64_t c = f.candidateIndex(sofar[i]);
        if (c < 0) return {};
        plan.push_back(static_cast<std::uint32_t>(c));
    }
    return query(f, first, p.semsLeft, p.creditSoFar, plan, s.xsofars, s.commitments, s.lastCourses);
}

StructureQuery rootQuery(const StructureFacts& f, const StructureRun& run) {
    if (!f.usable || run.hp != f.hp) return {};
    return query(f, 0, run.duration, run.priorCredit, {}, run.priorSofars, run.commitments, {});
}

}  // namespace vt
