#pragma once
// A small catalogue for the planning-run tests: five courses over the terms s1 and s2, two
// limited sets, a priority set and a validity rule.
//
//   A  2  offered in s1 only
//   B  2  needs A in an earlier term
//   C  2  any term
//   D  2  offered in s2 only
//   E  2  any term, incompatible with C
//   core  = {A, B}     limits 4..4, the priority list's only entry
//   extra = {C, D, E}  limits 2..4
//   a plan is valid when it holds no C; total credit 8, 4 per term, at least 2, steps of 2
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/elements.h"
#include "catalogue/params.h"
#include "catalogue/printfile.h"
#include "catalogue/symtab.h"
#include "catalogue/fixtures.h"
#include "fixture.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "platform/console.h"
#include "search/levelwalk.h"

namespace vt::runtest {

using testing::always;

inline OfferTest onlyIn(std::string term) {
    return [term](const std::string& t, std::int64_t) { return t == term; };
}

inline Course plain(const std::string& name, std::int64_t credit, OfferTest terms, Lazy<Courses> incs = Courses{},
                    std::vector<PC> pcs = {}, Lazy<Courses> nexts = Courses{}) {
    return PlainCourse(name, name, credit, std::move(incs), Lazy<std::vector<PC>>(std::move(pcs)), std::move(terms),
                       std::nullopt, std::nullopt, std::move(nexts), Lazy<Courses>(Courses{}));
}

// A course whose record lives in the arena, so records may refer to each other in a cycle.
inline Course cyclic(CourseArena& arena, const std::string& name, Lazy<Courses> incs, Lazy<Courses> nexts) {
    CourseRec r;
    r.kind = CourseKind::Course;
    r.dispname = name;
    r.nameof = name;
    r.credit = 2;
    r.incs = std::move(incs);
    r.cterms = always();
    r.nexts = std::move(nexts);
    return arena.add(std::move(r));
}

using testing::members;
using testing::names;

struct Catalogue {
    Course A, B, C, D, E;
    Symtree symtab = Nsym();
    HP hp;

    Catalogue() {
        A = plain("A", 2, onlyIn("s1"));
        B = plain("B", 2, always(), Courses{}, {PC{{Named(A)}, {}}});
        C = plain("C", 2, always());
        D = plain("D", 2, onlyIn("s2"));
        E = plain("E", 2, always(), Courses{C});
        CourseSet core = members({"A", "B"});
        CourseSet extra = members({"C", "D", "E"});
        for (const Course& c : {A, B, C, D, E}) symtab = incst(c, symtab);
        symtab = inpst(SS{true, "core", core}, symtab);
        symtab = inpst(SS{true, "extra", extra}, symtab);
        hp.valid = [](const Courses& cs) {
            for (const Course& c : cs)
                if (isCourseC(c) && c->nameof == "C") return false;
            return true;
        };
        hp.totalC = 8;
        hp.setlims = {SetLimit{"core", core, 4, 4}, SetLimit{"extra", extra, 2, 4}};
        hp.creditPerSem = 4;
        hp.minCPS = 2;
        hp.threshold = 0;
        hp.creditDelta = 2;
        hp.universe = {A, B, C, D, E};
        hp.semseq = {"s1", "s2"};
        hp.priorities = {CourseOrSet{NamedSet{"core", core}}};
        hp.ctxpre = "#";
    }
};

// Three courses of one term load each; A and B are chosen by name, C fills unspecified credit and
// must follow A in the next term (one term holds one course): the follow-on rule decides which orders
// are plans. After two terms, "A then C" and "C then A" hold the same courses with the same totals:
// only the follow-on due tells them apart, and only the first continues.
struct FollowOn {
    Course A, B, C;
    Symtree symtab = Nsym();
    HP hp;
    FollowOn() {
        C = plain("C", 2, always());
        A = plain("A", 2, always(), Courses{}, {}, Courses{C});
        B = plain("B", 2, always());
        for (const Course& c : {A, B, C}) symtab = incst(c, symtab);
        CourseSet all = members({"A", "B", "C"});
        CourseSet named = members({"A", "B"});
        symtab = inpst(SS{true, "all", all}, symtab);
        symtab = inpst(SS{true, "named", named}, symtab);
        hp.valid = [](const Courses&) { return true; };
        hp.totalC = 6;
        hp.setlims = {SetLimit{"all", all, 0, 6}};
        hp.creditPerSem = 2;
        hp.minCPS = 2;
        hp.creditDelta = 2;
        hp.universe = {A, B, C};
        hp.semseq = {"s1", "s2"};
        hp.priorities = {CourseOrSet{NamedSet{"named", named}}};
        hp.ctxpre = "#";
    }
};

// What the navigator entry received.
struct NavCall {
    bool called = false;
    bool validOnly = false;
    Plants forest;
    std::vector<When> firstTerms;
    std::vector<std::string> priors;
    std::string schemaText;
};

// A console over string streams with recording navigator operations.
struct Console {
    std::ostringstream out;
    std::ostringstream err;
    ScriptedInput in;
    std::shared_ptr<NavCall> nav = std::make_shared<NavCall>();
    std::shared_ptr<std::vector<std::pair<bool, Plant>>> listed = std::make_shared<std::vector<std::pair<bool, Plant>>>();
    std::function<void(const Plants&)> onNavigate;  // runs inside the navigator entry
    PrintFile returned = PrintFile::unopened("returned-by-navigator");

    explicit Console(std::string input = "") : in(std::move(input)) {}

    RunConsole console() {
        auto nav_ = nav;
        auto listed_ = listed;
        auto hook = onNavigate;
        PrintFile back = returned;
        Dplants dplants = [nav_, hook, back](bool validOnly, HPRef, const Symtree&, OptionSet, const Courses& priors,
                                             Seq<When> terms, Plants forest, const std::string& text,
                                             PrintFile) -> std::pair<DPX, PrintFile> {
            nav_->called = true;
            nav_->validOnly = validOnly;
            nav_->forest = forest;
            nav_->firstTerms = terms.takeVector(3);
            nav_->priors = names(priors);
            nav_->schemaText = text;
            if (hook) hook(forest);
            return {DPX::Dok, back};
        };
        Dplanc dplanc = [listed_](std::ostream& o, bool validOnly, const std::vector<Courses>& above, OptionSet,
                                  const Plant& tree) {
            listed_->emplace_back(validOnly, tree);
            o << "<tree " << above.size() << ">";
        };
        return RunConsole{out, err, in, std::move(dplants), std::move(dplanc), tabledSearch()};
    }
};

// The courses of the first complete plan of a forest, term by term; with validOnly the walk
// passes only flagged nodes, as the navigator's search does.
inline std::vector<std::vector<std::string>> firstPlan(const Plants& forest, bool validOnly) {
    std::vector<std::vector<std::string>> path;
    Plants level = forest;
    for (;;) {
        bool descended = false;
        for (const Plant& p : level) {
            if (isEndPlant(p)) return path;
            if (!isPlant(p) || (validOnly && !pflag(p))) continue;
            path.push_back(names(pcourses(p)));
            level = pkids(p);
            descended = true;
            break;
        }
        if (!descended) return {};
    }
}

using testing::InterruptGuard;

}  // namespace vt::runtest
