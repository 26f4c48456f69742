/*
 * Works out a planning run step by step and hands its plans to a counter, a lister or the
 * navigator. The values are computed on demand through memo, each from others: prior study,
 * required and prescribed courses, then the open pools, then the forests. Partial plans come
 * first, the second phase extends them with the secondary pool, and validation filters the result.
 * A configuration with problems is refused before a forest is asked for. Because values pull in
 * one another, no value may depend on itself, which is why the required courses are read from the
 * base parameters.
 */
#include "planner/run.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/helpers.h"
#include "catalogue/text.h"
#include "core/checked.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/problems.h"
#include "planner/recordindex.h"
#include "planner/rules.h"
#include "planner/setcredit.h"
#include "planner/validate.h"

namespace vt {

namespace {

// Two entries of a completion are the same when they are equal courses or one and the same
// record; the second keeps a list holding a record that equals nothing from never settling.
bool sameEntry(const Course& a, const Course& b) { return a.get() == b.get() || eqCourse(a, b); }

Courses filterCourses(const Courses& xs, const std::function<bool(const Course&)>& keep) {
    Courses out;
    for (const Course& c : xs)
        if (keep(c)) out.push_back(c);
    return out;
}

CourseOrTest resolve(const SchName& element, const Symtree& symtab) { return wash(prelkust(element, symtab)); }

// ceil of a quotient computed in double precision, as a 64-bit integer.
std::int64_t ceilToInt(double x) {
    double r = std::ceil(x);
    // Written as a negated range test so that NaN fails it too. The upper bound is exclusive
    // because 2 to the power 63 no longer fits, and converting an out-of-range double would be
    // undefined behaviour.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw Fatal("duration bound out of range in maxDuration");
    return static_cast<std::int64_t>(r);
}

}  // namespace

// Repeats rounds until one adds nothing. If f gives B for A, C for B and nothing for C, the list A
// becomes A, B, then A, B, C, and the third round finds it unchanged. Each round asks f for every
// entry again, so f should be cheap.
Courses closeUnder(const std::function<const Courses&(const Course&)>& f, const Courses& xs0) {
    Courses xs = xs0;
    for (;;) {
        if (xs.empty()) return xs;
        Courses ys = xs;
        for (const Course& x : xs) {
            const Courses& more = f(x);
            ys.insert(ys.end(), more.begin(), more.end());
        }
        ys = nubCourses(ys);
        bool same = ys.size() == xs.size();
        // Sizes alone are not enough: removing a repeat and adding a new course in one round can
        // leave the length unchanged.
        for (std::size_t i = 0; same && i < xs.size(); ++i) same = sameEntry(xs[i], ys[i]);
        if (same) return xs;
        xs = std::move(ys);
        // The number of rounds depends on how long the chains are, so an interrupt gets its chance
        // between rounds.
        pollInterrupt();
    }
}

PlanRun::PlanRun(PlanRunInputs in, SearchMaker search) : in_(std::move(in)), search_(std::move(search)) {}

// ---- prior study ------------------------------------------------------------------------------------

const Courses& PlanRun::blockBasis() const {
    return memo(blockBasis_, [&] { return concatOf(exempts, in_.priorBlocks); });
}

// Prior study as the credit and set-limit rules see it: a course covered by a block gives way to
// the block, so its credit is not counted beside the block's. With prior courses A and D and a
// block exempting A, the list is D and the block.
const Courses& PlanRun::rulePriors() const {
    return memo(rulePriors_, [&] { return concatCourses(diffCourses(in_.priorCourses, blockBasis()), in_.priorBlocks); });
}

// Prior study as plain courses, blocks opened into their basis courses. Use it to ask what is
// already held; rulePriors is the list for counting credit.
const Courses& PlanRun::actualPriors() const {
    return memo(actualPriors_, [&] { return nubCourses(concatCourses(in_.priorCourses, blockBasis())); });
}

std::int64_t PlanRun::priorCredit() const {
    return memo(priorCredit_, [&] { return credits(rulePriors()); });
}

// Measured against the limits of runParams, which include the added "#somewheres" one, just as
// ruleSofars is; both must use the same limit list.
const Sofars& PlanRun::priorSofars() const {
    return memo(priorSofars_, [&] { return getsofars(runParams()->setlims, rulePriors()); });
}

// ---- configuration elements and required courses ---------------------------------------------------

const ChoiceSems& PlanRun::choiceSems() const {
    return memo(choiceSems_, [&] {
        std::vector<ChoiceSems::Term> terms;
        terms.reserve(in_.choiceSemNames.size());
        for (const auto& line : in_.choiceSemNames) {
            ChoiceSems::Term t;
            for (const SchName& e : line) t.push_back(resolve(e, in_.symtab));
            terms.push_back(std::move(t));
        }
        return ChoiceSems(std::move(terms));
    });
}

const std::vector<CourseOrTest>& PlanRun::nowheres() const {
    return memo(nowheres_, [&] {
        std::vector<CourseOrTest> out;
        for (const SchName& e : in_.nowhereNames) out.push_back(resolve(e, in_.symtab));
        return out;
    });
}

const Courses& PlanRun::somewheres() const {
    return memo(somewheres_, [&] {
        // Read from baseHP and not from runParams, because runParams is itself built from this
        // list and would ask for it in a circle.
        Courses named = in_.baseHP.musthaves;
        for (const std::string& n : in_.somewhereNames) named.push_back(lkustc(n, in_.symtab));
        // Courses already held go out before the follow-ons are added, so a required course from
        // prior study does not bring in its own follow-ons.
        return closeUnder(nexts, diffCourses(nubCourses(named), actualPriors()));
    });
}

// The base parameters plus one set limit for the required courses, with their total credit as both
// of its numbers: three required courses of 6 credits give 18 and 18. Code that needs set limits
// has to start from here, as baseHP lacks this one.
const HPRef& PlanRun::runParams() const {
    return memo(runParams_, [&] {
        auto hp = std::make_shared<HP>(in_.baseHP);
        auto required = std::make_shared<const Courses>(somewheres());
        std::int64_t total = credits(*required);
        // elemCourse over the required courses, by key: the set's test runs for every course of
        // every term choice.
        auto keys = std::make_shared<std::vector<bool>>();
        for (const Course& c : *required) {
            if (!isCourseC(c)) continue;
            if (keys->size() <= c->nameKey) keys->resize(c->nameKey + 1, false);
            (*keys)[c->nameKey] = true;
        }
        // The test shares ownership of the key table, so copies of the limit stay usable after
        // this function returns. The size check answers false for keys beyond the highest required
        // one.
        CourseSet isRequired = [keys](const Course& c) {
            return isCourseC(c) && c->nameKey < keys->size() && (*keys)[c->nameKey];
        };
        hp->setlims.push_back(SetLimit{"#somewheres", std::move(isRequired), total, total});
        return HPRef(std::move(hp));
    });
}

// ---- the duration bound ----------------------------------------------------------------------------

std::int64_t PlanRun::nullAllowance() const {
    return memo(nullAllowance_, [&] {
        std::int64_t minCPS = runParams()->minCPS;
        std::int64_t sum = 0;
        for (ChoiceSems cs = choiceSems(); !cs.empty(); cs = cs.rest())
            for (const Course& c : cs.firstCourses())
                if (isNullC(c)) sum = checkedAdd(sum, std::min(credit(c), minCPS), "nullAllowance");
        return sum;
    });
}

// What to add to the nominal credit total: an allowance of 24 and prior credit of 48 give -24, so
// creditToPlan turns a total of 144 into 120. Both steps use checked arithmetic.
std::int64_t PlanRun::creditOffset() const { return checkedSub(nullAllowance(), priorCredit(), "creditOffset"); }

std::int64_t PlanRun::creditToPlan() const { return checkedAdd(runParams()->totalC, creditOffset(), "creditToPlan"); }

// Takes the first basis available. A given duration of 6 with offset -24 and creditPerSem 24
// yields 6 - 1 = 5. Otherwise 120 credits at minCPS 18 give 6.67, rounded up to 7. With minCPS 0,
// the credit is multiplied by the length of semseq and divided by creditDelta: 120 * 2 / 48 = 5.
std::int64_t PlanRun::maxDuration() const {
    return memo(maxDuration_, [&]() -> std::int64_t {
        const HP& hp = *runParams();
        if (hp.duration) {
            // Division by zero in double precision would give an infinity or NaN and surface as a
            // range failure; testing first names the parameter at fault.
            if (hp.creditPerSem == 0) throw Fatal("creditPerSem 0 in maxDuration");
            return ceilToInt(static_cast<double>(*hp.duration) +
                             static_cast<double>(creditOffset()) / static_cast<double>(hp.creditPerSem));
        }
        if (hp.minCPS != 0)
            return ceilToInt(static_cast<double>(creditToPlan()) / static_cast<double>(hp.minCPS));
        if (hp.creditDelta == 0) throw Fatal("creditDelta 0 in maxDuration");
        std::int64_t product;
        // The product is formed in integers, so overflow is caught here and not hidden by the
        // conversion to double.
        if (__builtin_mul_overflow(creditToPlan(), static_cast<std::int64_t>(hp.semseq.size()), &product))
            throw Fatal("credit arithmetic overflow in maxDuration");
        return ceilToInt(static_cast<double>(product) / static_cast<double>(hp.creditDelta));
    });
}

// ---- commitments ----------------------------------------------------------------------------------

const std::vector<Courses>& PlanRun::choiceSemsCourses() const {
    return memo(choiceSemsCourses_, [&] {
        std::vector<Courses> out;
        for (ChoiceSems cs = choiceSems(); !cs.empty(); cs = cs.rest()) out.push_back(cs.firstCourses());
        return out;
    });
}

// Only plain courses count as commitments, so NULL entries and blocks of a prescription are left
// out. Held courses are dropped before the follow-ons are added, as for somewheres.
const Courses& PlanRun::choiceCourses() const {
    return memo(choiceCourses_, [&] {
        Courses plain;
        for (const Courses& line : choiceSemsCourses())
            for (const Course& c : line)
                if (isCourseC(c)) plain.push_back(c);
        return closeUnder(nexts, diffCourses(plain, actualPriors()));
    });
}

// This and secoSomewheres split the required courses by the same test, so each one lands in
// exactly one of the two and the order is kept.
const Courses& PlanRun::prioSomewheres() const {
    return memo(prioSomewheres_, [&] {
        const HP& hp = *runParams();
        return filterCourses(somewheres(), [&](const Course& c) { return priopred(hp, c); });
    });
}

const Courses& PlanRun::secoSomewheres() const {
    return memo(secoSomewheres_, [&] {
        const HP& hp = *runParams();
        return filterCourses(somewheres(), [&](const Course& c) { return !priopred(hp, c); });
    });
}

const Courses& PlanRun::priorChoiceCourses() const {
    return memo(priorChoiceCourses_, [&] { return nubCourses(concatCourses(actualPriors(), choiceCourses())); });
}

// Everything already settled, with prior study as plain courses. It serves the clash tests of
// openverse; ruleCommitments is the counterpart that keeps blocks whole for counting.
const Courses& PlanRun::fixedCourses() const {
    return memo(fixedCourses_, [&] { return nubCourses(concatCourses(priorChoiceCourses(), somewheres())); });
}

const Courses& PlanRun::commitments() const {
    return memo(commitments_, [&] { return nubCourses(concatCourses(somewheres(), choiceCourses())); });
}

// The commitments that some priority entry accepts. The first phase gets these and their credit
// total, while the second phase is given all commitments.
const Courses& PlanRun::gen1Commitments() const {
    return memo(gen1Commitments_, [&] {
        const HP& hp = *runParams();
        return filterCourses(commitments(), [&](const Course& c) { return priopred(hp, c); });
    });
}

const Courses& PlanRun::ruleCommitments() const {
    return memo(ruleCommitments_, [&] { return nubCourses(concatCourses(rulePriors(), commitments())); });
}

const Sofars& PlanRun::ruleSofars() const {
    return memo(ruleSofars_, [&] { return getsofars(runParams()->setlims, ruleCommitments()); });
}

// ---- course pools and exclusion tests -------------------------------------------------------------

bool PlanRun::nowherepred(const Course& c) const {
    for (const CourseOrTest& item : nowheres()) {
        if (item.isCourse() ? eqCourse(c, item.course()) : item.test()(c)) return true;
    }
    return false;
}

bool PlanRun::elemsNowhere(const Courses& cs) const {
    for (const Course& c : cs)
        if (nowherepred(c)) return true;
    return false;
}

const std::string& PlanRun::somewhereclash() const {
    return memo(somewhereclash_,
                [&]() -> std::string { return mutuallyIncompatible(somewheres()) ? problem::kSomewhereMutual : ""; });
}

// The courses still free to choose. A required course that is neither held nor prescribed passes
// the first test, since done does not contain the required ones, and stays in unless another test
// drops it.
const Courses& PlanRun::openverse() const {
    return memo(openverse_, [&] {
        const Courses& fixed = fixedCourses();
        const Courses& done = priorChoiceCourses();
        Courses clashing = incsall(fixed);
        return filterCourses(runParams()->universe, [&](const Course& c) {
            // Clashes are tested in both directions: clashing holds what the fixed courses list as
            // incompatible, elemsInc asks what c itself lists.
            return !elemCourse(c, done) && !nowherepred(c) && !elemCourse(c, clashing) && !elemsInc(fixed, c);
        });
    });
}

const Courses& PlanRun::priorityPart() const {
    return memo(priorityPart_, [&] { return priorder(openverse(), runParams()->priorities); });
}

// What the priority entries did not take from the open pool, so no course is in both parts.
const Courses& PlanRun::secondaryPart() const {
    return memo(secondaryPart_, [&] {
        const Courses& prio = priorityPart();
        return nubCourses(filterCourses(openverse(), [&](const Course& c) { return !elemCourse(c, prio); }));
    });
}

// With SP1 the required priority courses go to the front. They may also be in the open pool, hence
// the removal of repeats; secoverse does the same for the others under SP2.
const Courses& PlanRun::prioverse() const {
    return memo(prioverse_, [&]() -> Courses {
        if (!in_.opts(Options::SP1)) return priorityPart();
        return nubCourses(concatCourses(prioSomewheres(), priorityPart()));
    });
}

const Courses& PlanRun::secoverse() const {
    return memo(secoverse_, [&]() -> Courses {
        if (!in_.opts(Options::SP2)) return secondaryPart();
        return nubCourses(concatCourses(secoSomewheres(), secondaryPart()));
    });
}

// ---- the plan forests ------------------------------------------------------------------------------
// A forest takes the run's values when it is made and holds them itself, so it can be walked
// whatever becomes of the run; its nodes are generated only as a consumer walks it.

const PPlants& PlanRun::phase1Plants() const {
    return memo(phase1_, [&] {
        // The primary pool goes in as courses, the secondary one only as its credit total.
        // ruleSofars covers all commitments, including those that are not priorities.
        return g1plantsH(runParams(), in_.opts, {prioverse(), credits(secoverse())}, choiceSems(), rulePriors(),
                         Courses{}, priorCredit(), priorSofars(), ruleSofars(), in_.start, maxDuration(),
                         gen1Commitments(), credits(gen1Commitments()));
    });
}

// The pruning needs both options; with either one off, the first-phase forest is passed on as it
// is.
const PPlants& PlanRun::partialPlants() const {
    return memo(partial_, [&]() -> PPlants {
        if (!(in_.opts(Options::Longests) && in_.opts(Options::PowerUser))) return phase1Plants();
        return lPP(map(phase1Plants(), [](const PPlant& p) { return pptrim(p); }));
    });
}

// Serves only to show partial plans in the type the consumers take; the second phase continues
// from partialPlants directly.
const Plants& PlanRun::convertedPartials() const {
    return memo(converted_, [&] { return map(partialPlants(), [](const PPlant& p) { return pp2p(p); }); });
}

const Plants& PlanRun::phase2Plants() const {
    return memo(phase2_, [&] {
        return g12plants(runParams(), in_.opts, secoverse(), choiceSems(), rulePriors(), Courses{}, priorCredit(),
                         priorSofars(), ruleSofars(), in_.start, partialPlants(), commitments());
    });
}

const Plants& PlanRun::validPlants() const {
    return memo(valid_, [&] {
        const HPRef& hp = runParams();
        // Pruned partial plans are no longer what their primary call returns, so they cannot be
        // produced afresh for the installed search; such a run validates with the plain search.
        const bool pruned = in_.opts(Options::Longests) && in_.opts(Options::PowerUser);
        std::shared_ptr<LevelSearch> s = pruned ? nullptr : search();
        ValidationRef v =
            std::make_shared<const Validation>(Validation{hp, in_.opts, hp->threshold, in_.symtab, std::move(s), false});
        // The prior study is copied into a shared list of its own, so the forest does not point
        // into the run.
        return vnodes(vplantsH(v, 0, std::make_shared<const Courses>(rulePriors()), phase2Plants()));
    });
}

Seq<When> PlanRun::terms() const { return nsys(runParams()->semseq, in_.start); }

// The course records the run can draw on, from the pools, the prescription, the commitments and
// their follow-ons. Repeats are judged by record address and not by eqCourse, so two separate
// records of an equal course both stay.
const Courses& PlanRun::candidates() const {
    return memo(candidates_, [&] {
        const HP& hp = *runParams();
        Courses listed = concatCourses(prioverse(), secoverse());
        // A NULL pseudo-course of a term's prescription enters that term only as a priority.
        for (const Courses& line : choiceSemsCourses())
            for (const Course& c : line)
                if (isCourseC(c) || (isNullC(c) && priopred(hp, c))) listed.push_back(c);
        listed = concatCourses(listed, commitments());
        // The follow-on courses of all of them.
        listed = concatCourses(listed, closeUnder(nexts, nubCourses(listed)));
        Courses all;
        RecordIndex seen;
        for (const Course& c : listed) {
            bool added = false;
            seen.numberOf(c.get(), &added);
            // A record is appended exactly when the index gives it a number, so its position in
            // the result equals that number.
            if (added) all.push_back(c);
        }
        return all;
    });
}

// Null when no maker was supplied or the maker returned none, and callers have to test for that.
const std::shared_ptr<LevelSearch>& PlanRun::search() const {
    return memo(searchMade_, [&]() -> std::shared_ptr<LevelSearch> {
        if (!search_) return nullptr;
        std::shared_ptr<LevelSearch> s = search_();
        // This runs while the search is still being made, so startRun may ask the run for its
        // pools and parameters but not for search() itself.
        if (s) s->startRun(*this);
        return s;
    });
}

// True is a proof; false only means that nothing was proved, so a run may answer false and still
// hold no valid plan.
bool PlanRun::provedNoValidPlan() const {
    return memo(none_, [&] {
        // Pruned partial plans are validated with the plain search (see validPlants).
        if (in_.opts(Options::Longests) && in_.opts(Options::PowerUser)) return false;
        const std::shared_ptr<LevelSearch>& s = search();
        return s && s->provesNoPlan(*this);
    });
}

// ---- the debug dump -------------------------------------------------------------------------------

namespace {

std::string nameList(const Courses& cs) {
    std::vector<std::string> names;
    names.reserve(cs.size());
    for (const Course& c : cs) names.push_back(showString(nameof(c)));
    return bracketed(names);
}

}  // namespace

// Asking for these values computes them, and runPlanning calls this before the configuration
// checks. They must therefore be computable even for a configuration that is about to be refused.
void debugDump(std::ostream& out, const PlanRun& run) {
    out << "prioverse: " << nameList(run.prioverse()) << "\n";
    out << "secoverse: " << nameList(run.secoverse()) << "\n";
    out << "rulePriors: " << nameList(run.rulePriors()) << "\n";
    out << "ruleCommitments: " << nameList(run.ruleCommitments()) << "\n";
    out << "gen1Commitments: " << nameList(run.gen1Commitments()) << "\n";
    out << "choiceCourses: " << nameList(run.choiceCourses()) << "\n";
    std::vector<std::string> terms;
    for (const Courses& line : run.choiceSemsCourses()) terms.push_back(nameList(line));
    out << "choiceSemsCourses: " << bracketed(terms) << "\n";
    out << "actualPriors: " << nameList(run.actualPriors()) << "\n";
    out.flush();
}

// ---- presentation ---------------------------------------------------------------------------------

namespace {

using Result = std::pair<DPX, PrintFile>;

void pause(const RunConsole& con) {
    askLine(con.out, "Enter newline when ready to proceed: ", con.in);
}

Result countplants(const PlanRun& run, const RunConsole& con, bool validOnly, const Plants& forest) {
    pause(con);
    con.out << "Number of (V)Plants: ... ";
    // Flushed first so that the label is visible while numplants walks the forest, which may take
    // long.
    con.out.flush();
    std::int64_t n = numplants(validOnly, 0, forest);
    con.out << n << "\n";
    con.out.flush();
    return {DPX::Dquit, run.inputs().printFile};
}

Result listplants(const PlanRun& run, const RunConsole& con, bool validOnly, const Plants& forest) {
    pause(con);
    // The forest is generated as the loop advances, so each tree is handed to dplanc before the
    // next one is asked for.
    for (const Plant& tree : forest) con.dplanc(con.out, validOnly, {}, run.opts(), tree);
    con.out.flush();
    return {DPX::Dquit, run.inputs().printFile};
}

Result navplants(const PlanRun& run, const RunConsole& con, bool validOnly, const Plants& forest) {
    const PlanRunInputs& in = run.inputs();
    con.out.flush();
    // This prompt waits for a whole line, so it has to come before the key mode begins below.
    if (in.opts(Options::Windows)) {
        askLine(con.out, "windows mode - enter newline when ready to proceed", con.in);
        clearScreen(con.out);
    }
    // The walk's key mode from its first search on: keys typed while it computes are not echoed
    // into the display.
    KeyModeSpan keyMode(con.in);
    con.out << "Starting ...";
    con.out.flush();
    // The navigator's own guards are in force only once it shows a plan; an interrupt during the
    // search for the first one ends up here.
    try {
        return con.dplants(validOnly, run.runParams(), in.symtab, in.opts, run.rulePriors(), run.terms(), forest,
                           in.schemaText, in.printFile);
    } catch (const UserInterrupt&) {
        // Declared first so that the hold covers writing and flushing the message.
        InterruptHold hold;
        con.err << " initial search for valid study plan aborted ...\n";
        con.err.flush();
        return {DPX::Dquit, in.printFile};
    }
}

// The refusal: the report header and the problem texts, written as they are produced.
bool refused(const PlanRun& run, const RunConsole& con) {
    auto checks = configProblemChecks(run);
    std::size_t i = 0;
    std::string text;
    for (; i < checks.size(); ++i) {
        // Runs the checks silently up to the first one that reports something, because the header
        // may appear only if there is a problem. If the third text is the first non-empty one, i
        // stops at 2, and the loop below resumes with the fourth.
        text = checks[i]();
        if (!text.empty()) break;
    }
    if (i == checks.size()) return false;
    con.out << "Configuration Problem(s)\n" << text;
    con.out.flush();
    for (++i; i < checks.size(); ++i) {
        con.out << checks[i]();
        con.out.flush();
    }
    con.out << "\n";
    con.out.flush();
    return true;
}

// The alternatives from here on, ended once the search knows the run holds no valid plan: none of
// them has a plan below it then, so none is one the navigator would stop at.
Plants untilKnownEmpty(Plants alternatives, std::shared_ptr<LevelSearch> search) {
    if (!search) return alternatives;
    return Plants::defer([alternatives = std::move(alternatives), search = std::move(search)]() -> Plants {
        // knowsNoPlan is asked first because testing for emptiness may already generate the next
        // alternative. The check is repeated at each step, so a finding made while one alternative
        // is explored ends the list at the next.
        if (search->knowsNoPlan() || alternatives.isEmpty()) return Plants();
        return Plants::cons(alternatives.head(), untilKnownEmpty(alternatives.tail(), search));
    });
}

}  // namespace

std::pair<DPX, PrintFile> runPlanning(PlanRunInputs inputs, const RunConsole& con) {
    // Held by shared pointer because the deferred forests below capture it, which keeps the run
    // alive for as long as one of them is waiting to be built.
    auto shared = std::make_shared<const PlanRun>(std::move(inputs), con.search);
    const PlanRun& run = *shared;
    const OptionSet& opts = run.opts();
    if (opts(Options::Debug)) debugDump(con.out, run);
    if (refused(run, con)) return {DPX::Dquit, run.inputs().printFile};

    con.out << "Maximum duration (allowing for any prior credit): ";
    // The label goes out before maxDuration is computed, which can fail with Fatal.
    con.out.flush();
    con.out << run.maxDuration() << "\n";
    con.out.flush();
    con.out << "\n";

    // The pipeline behind a forest (pools, generation arguments) is set up only when the consumer
    // first asks for a plan: after its pause, under the navigator's guard.
    auto partials = [shared] { return Plants::defer([shared] { return shared->convertedPartials(); }); };
    auto finals = [shared] { return Plants::defer([shared] { return shared->phase2Plants(); }); };
    auto valids = [shared] { return Plants::defer([shared] { return shared->validPlants(); }); };
    // The navigator's valid plans: none, for a run its search proves to hold none without searching
    // (its first search would walk every alternative of the first term to find nothing), and no
    // more alternatives once the search finds that out while it answers.
    auto shownValids = [shared] {
        return Plants::defer([shared] {
            if (shared->provedNoValidPlan()) return Plants();
            return untilKnownEmpty(shared->validPlants(), shared->search());
        });
    };

    const bool debug = opts(Options::Debug);
    const std::int64_t year = run.inputs().start.wyr;
    // With Debug on, the start year selects the output: its tens pick partial, final or valid
    // plans, its units count, list or navigate, and adding 100 changes nothing. Year 11 or 111
    // lists the final plans.
    auto is = [&](std::int64_t a, std::int64_t b) { return debug && (year == a || year == b); };
    if (is(0, 100)) return countplants(run, con, false, partials());
    if (is(10, 110)) return countplants(run, con, false, finals());
    if (is(20, 120)) return countplants(run, con, true, valids());
    if (is(1, 101)) return listplants(run, con, false, partials());
    if (is(11, 111)) return listplants(run, con, false, finals());
    if (is(21, 121)) return listplants(run, con, true, valids());
    // Stands after the counting and listing cases and before the other navigation cases, so with
    // both options set a debug year of 12 still shows partial plans.
    if (is(2, 102) || (opts(Options::Unspec) && opts(Options::PowerUser)))
        return navplants(run, con, false, partials());
    if (is(12, 112)) return navplants(run, con, false, finals());
    // Without Debug this condition always holds, so the failure below is reached only by a debug
    // year that has no meaning here, such as 5. Debug years from 1000 on navigate the valid plans
    // as usual.
    if (!debug || is(22, 122) || year >= 1000) return navplants(run, con, true, shownValids());
    throw Fatal("invalid year");
}

std::pair<DPX, PrintFile> smplansH(HP baseHP, OptionSet opts, Symtree symtab,
                                   std::vector<std::vector<SchName>> choiceSemNames, Courses priorCourses,
                                   Courses priorBlocks, std::string schemaText, PrintFile printFile, When start,
                                   std::vector<std::string> somewhereNames, std::vector<SchName> nowhereNames,
                                   const RunConsole& console) {
    // The inputs are filled by position, so the order here must follow that of PlanRunInputs. The
    // arguments were taken by value and are moved on, leaving the caller's own objects untouched
    // unless it moved them in.
    return runPlanning(PlanRunInputs{std::move(baseHP), opts, std::move(symtab), std::move(choiceSemNames),
                                     std::move(priorCourses), std::move(priorBlocks), std::move(schemaText),
                                     std::move(printFile), std::move(start), std::move(somewhereNames),
                                     std::move(nowhereNames)},
                       console);
}

}  // namespace vt
