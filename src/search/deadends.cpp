#include "search/deadends.h"

#include <algorithm>
#include <limits>

#include "core/interrupt.h"
#include "planner/studyterms.h"

namespace vt {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// Levels with more terms left than this are not judged by the placement and set-minimum rules (the
// offering cache covers 64 terms).
constexpr std::int64_t kMostTerms = 48;
// Nor levels with fewer: the few terms below them are walked faster than the rules are judged,
// and so near the end of a plan they are seldom dead.
constexpr std::int64_t kFewestTerms = 3;
// The structure problem costs a solver's call: it is asked only where a level's subtree is larger.
constexpr std::int64_t kFewestStructureTerms = 4;

}  // namespace

std::int64_t DeadEnds::absolute(const HP& hp, const When& w) const {
    const auto& seq = hp.semseq;
    auto it = std::find(seq.begin(), seq.end(), w.wsm);
    if (it == seq.end()) return kNever;
    return w.wyr * static_cast<std::int64_t>(seq.size()) + (it - seq.begin());
}

DeadEnds::KeyFacts& DeadEnds::keyOf(std::uint32_t key) {
    if (key >= keys_.size()) keys_.resize(key + 1);
    KeyFacts& k = keys_[key];
    if (k.call != call_) k = KeyFacts{call_, kNever, false};
    return k;
}

DeadEnds::Facts& DeadEnds::factsOf(const Course& c) {
    bool added = false;
    const std::uint32_t n = records_.numberOf(c.get(), &added);
    if (added) facts_.emplace_back();
    return facts_[n];
}

bool DeadEnds::offeredAt(const HP& hp, const Course& c, Facts& f, const When& w, std::int64_t abs) {
    // A record other than a plain course is taken to be on offer everywhere: an over-estimate
    // only makes the rules prove less.
    if (!isCourseC(c)) return true;
    const std::int64_t i = abs == kNever ? -1 : abs - base_;
    if (i < 0 || i >= 64) return offered(hp, c, w);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (!(f.offerKnown & bit)) {
        f.offerKnown |= bit;
        if (offered(hp, c, w)) f.offerYes |= bit;
    }
    return (f.offerYes & bit) != 0;
}

const char* DeadEnds::why(const G12State& s, const G1State& p) {
    if (p.hp != s.hp || p.sem.wsm != s.sem.wsm || p.sem.wyr != s.sem.wyr) return nullptr;
    if (bounds_ && bounds_->hp() == s.hp &&
        bounds_->provesNone(LimitBounds::Level{s.prior12, s.xsofars, s.commitments, p.creditSoFar, p.semsLeft,
                                               p.choiceSems.position()})) {
        ++bounded_;
        return kBounds;
    }
    // The run's root first, once the search has shown it needs help: a run without a plan has
    // none below any of its levels.
    if (structure_ && walkedEmpty_ && structure_->hp() == s.hp && structure_->provesNoPlan()) {
        ++structured_;
        return kStructure;
    }
    const std::int64_t k = std::max<std::int64_t>(0, p.semsLeft);
    if (k < kFewestTerms) return nullptr;
    if (k <= kMostTerms)
        if (const char* reason = listedRules(s, p, k)) return reason;
    if (structureProves(s, p, k)) return kStructure;
    return nullptr;
}

bool DeadEnds::structureProves(const G12State& s, const G1State& p, std::int64_t k) {
    // (Any number of terms left: the problem stops where a valid plan must have ended.)
    if (!structure_ || structure_->hp() != s.hp || k < kFewestStructureTerms) return false;
    if (!walkedEmpty_) return false;
    // After a run of levels the problem could not prove dead, it is asked ever more rarely, until it
    // proves one again: in a configuration whose levels all lead to plans, its "maybe" would only
    // cost the walk the time of asking.
    if (skip_ > 0) {
        --skip_;
        return false;
    }
    const std::size_t solvedBefore = structure_->solved();
    if (structure_->provesNone(s, p)) {
        ++structured_;
        maybes_ = 0;
        return true;
    }
    if (structure_->solved() > solvedBefore && ++maybes_ >= kPatience)
        skip_ = std::size_t{1} << std::min<std::size_t>(maybes_ - kPatience, kMostSkipShift);
    return false;
}

const char* DeadEnds::listedRules(const G12State& s, const G1State& p, std::int64_t k) {
    const HP& hp = *s.hp;
    // Neither rule can say anything without a commitment to place or a set below its minimum.
    if (s.commitments.empty()) {
        const SetLimits& lims = hp.setlims;
        const std::size_t n = std::min(lims.size(), s.xsofars.size());
        bool belowMinimum = false;
        for (std::size_t l = 0; l < n && !belowMinimum; ++l) belowMinimum = s.xsofars[l] < lims[l].limlower;
        if (!belowMinimum) return nullptr;
    }

    // The terms left.
    const std::int64_t start = absolute(hp, s.sem);
    if (start == kNever) return nullptr;
    if (!based_) {
        base_ = start;
        based_ = true;
    }
    terms_.clear();
    termAbs_.clear();
    When w = s.sem;
    for (std::int64_t t = 0; t < k; ++t) {
        terms_.push_back(w);
        termAbs_.push_back(absolute(hp, w));
        if (t + 1 < k) w = nsy(hp.semseq, w);
    }

    // The listed courses: both pools, the prescriptions to come, and the follow-on courses of
    // all of them and of the last term's courses, with repeats (a list is a route of its own).
    listed_.clear();
    for (const Course& c : p.prioverse) listed_.push_back(&c);
    s.secoverse.forEach([this](const Course& c) { listed_.push_back(&c); });
    for (const Course& c : s.commitments) listed_.push_back(&c);
    for (const ChoiceSems* cs : {&s.choiceSems, &p.choiceSems}) {
        if (cs == &p.choiceSems && p.choiceSems.position() == s.choiceSems.position()) break;
        for (ChoiceSems rest = *cs; !rest.empty(); rest = rest.rest())
            for (const CourseOrTest& e : rest.first())
                if (e.isCourse()) listed_.push_back(&e.course());
    }
    // Follow-on courses, each record once, until nothing new comes.
    ++call_;
    listedFacts_.clear();
    for (const Course* c : listed_) {
        Facts& f = factsOf(*c);
        f.listedIn = call_;
        listedFacts_.push_back(&f);
    }
    frontier_.clear();
    for (const Courses* last : {&s.lastCourses, &p.lastCourses})
        for (const Course& c : *last) frontier_.push_back(&c);
    frontier_.insert(frontier_.end(), listed_.begin(), listed_.end());
    while (!frontier_.empty()) {
        const Course* c = frontier_.back();
        frontier_.pop_back();
        if (!isCourseC(*c)) continue;
        for (const Course& n : nexts(*c)) {
            Facts& f = factsOf(n);
            if (f.listedIn == call_) continue;
            f.listedIn = call_;
            listed_.push_back(&n);
            listedFacts_.push_back(&f);
            frontier_.push_back(&n);
        }
    }

    // Earliest terms, as the least fixpoint.
    for (const Course& c : s.prior12) {
        if (isBlockC(c)) {
            for (const Course& b : exempts(c))
                if (isCourseC(b)) keyOf(b->nameKey).done = true;
        } else if (isCourseC(c)) {
            keyOf(c->nameKey).done = true;
        }
    }
    earliest_.assign(listed_.size(), kNever);

    // Whether a named before-item is done or could be taken before term t.
    auto metBefore = [&](const PCitem& item, std::int64_t t) {
        if (!item.isNamed()) return true;
        const Course& n = item.named();
        if (!isCourseC(n)) return false;
        const KeyFacts& kf = keyOf(n->nameKey);
        return kf.done || kf.earliest < t;
    };
    auto clauseMet = [&](const Course& c, std::int64_t t) {
        if (!isCourseC(c)) return true;
        const std::vector<PC>& clauses = pcs(c);
        if (clauses.empty()) return true;
        for (const PC& pc : clauses) {
            bool all = true;
            for (const PCitem& item : pc.pre)
                if (!metBefore(item, t)) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
        return false;
    };
    // Whether a commitment has no listed course of its key with an earliest term, or a set stays
    // below its minimum with every listed course that has one: the rules' two conditions, read
    // off the earliest terms found so far. More earliest terms only help, so once neither holds
    // the rules prove nothing and the rest of the fixpoint is not needed.
    const SetLimits& lims = hp.setlims;
    const std::size_t nLims = std::min(lims.size(), s.xsofars.size());
    // Set memberships from the run's table, which the level's state carries.
    LimitRows* rows = s.rows && s.rows->answersFor(lims) ? s.rows.get() : nullptr;
    auto inSet = [&](const Course& c, std::size_t l) { return rows ? rows->rowOf(c).in(l) : lims[l].limset(c); };
    auto provesDead = [&]() -> const char* {
        for (const Course& c : s.commitments)
            if (!isCourseC(c) || keyOf(c->nameKey).earliest == kNever) return kPlacement;
        for (std::size_t l = 0; l < nLims; ++l) {
            if (s.xsofars[l] >= lims[l].limlower) continue;
            std::int64_t most = s.xsofars[l];
            for (std::size_t i = 0; i < listed_.size() && most < lims[l].limlower; ++i) {
                if (earliest_[i] == kNever) continue;
                if (inSet(*listed_[i], l) &&
                    __builtin_add_overflow(most, std::max<std::int64_t>(0, (*listed_[i])->credit), &most))
                    most = std::numeric_limits<std::int64_t>::max();
            }
            if (most < lims[l].limlower) return kMinimum;
        }
        return nullptr;
    };
    auto settle = [&](std::size_t i, std::int64_t t) {
        const Course& c = *listed_[i];
        earliest_[i] = t;
        if (isCourseC(c)) {
            KeyFacts& kf = keyOf(c->nameKey);
            kf.earliest = std::min(kf.earliest, t);
        }
    };
    // The level's own term first: what can be taken now usually settles both rules at once.
    if (k > 0) {
        for (std::size_t i = 0; i < listed_.size(); ++i)
            if (offeredAt(hp, *listed_[i], *listedFacts_[i], terms_[0], termAbs_[0]) && clauseMet(*listed_[i], 0))
                settle(i, 0);
        if (!provesDead()) return nullptr;
    }
    for (bool changed = true; changed;) {
        changed = false;
        pollInterrupt();
        for (std::size_t i = 0; i < listed_.size(); ++i) {
            const Course& c = *listed_[i];
            for (std::int64_t t = 0; t < std::min(earliest_[i], k); ++t) {
                if (!offeredAt(hp, c, *listedFacts_[i], terms_[t], termAbs_[t]) || !clauseMet(c, t)) continue;
                settle(i, t);
                changed = true;
                break;
            }
        }
    }

    const char* reason = provesDead();
    if (reason == kPlacement) ++placements_;
    if (reason == kMinimum) ++minima_;
    return reason;
}

}  // namespace vt
