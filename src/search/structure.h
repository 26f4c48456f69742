#pragma once
// The plan's structure as a satisfiability problem: levels (and whole runs) below which no valid
// complete plan can lie because no placement of the courses still open in the terms left meets
// the rules every valid plan meets, found without generating any term.
//
// The problem asks which of the run's candidate courses (structurefacts.h) are taken in which of
// the terms left. Every constraint is one that every valid complete plan below the level meets
// (structurefacts.h argues each and names those left out), so a relaxation of the generation: when
// the problem has no solution, neither has the generation, and abandoning the level changes no flag
// and no count. The problem is written once per run over all of the run's terms, at its first
// question: until then a run holds only handles to values it has made anyway (no facts, no
// clauses), so a run whose search never asks pays nothing for it; a level fixes what its plan so far
// holds (the terms behind it, the courses done, the running set totals, the credit counted, the
// commitments left, the follow-on courses due) through the solver's assumptions, so the same
// clauses serve every level. Levels that fix the same assumptions are answered once.
//
// The solver is CaDiCaL (a SAT solver), the sums of credits written as clauses (unary counters in
// the run's credit unit). Each question has a budget of conflicts: a question that runs out of it,
// or that an interrupt cuts short, proves nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/params.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/run.h"
#include "search/structurefacts.h"

namespace vt {

class StructureEncoding;

class Structure {
public:
    // The problem of the run: what it reads of the run, taken now; the facts and the clauses are
    // made at the first question.
    explicit Structure(const PlanRun& run);
    ~Structure();
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;

    // Whether no valid plan exists at all (the run's first level, before any term); asked once.
    bool provesNoPlan();
    // Whether provesNoPlan has answered that no valid plan exists (asking nothing).
    bool provedNoPlan() const { return rootAnswer_.value_or(false); }
    // Whether no valid plan lies below the level with these inputs.
    bool provesNone(const G12State& s, const G1State& p);
    // Whether the problem admits the complete plan with these courses term by term from the run's
    // start (none: the run or the plan cannot be written as the problem). Every valid plan must be
    // admitted: a check of the problem's constraints against plans the generation makes.
    std::optional<bool> admits(const std::vector<Courses>& plan);

    // The run's record the problem was read from: it judges only levels of that run.
    const HPRef& hp() const { return run_.hp; }
    // Whether the run could be written as the problem (see StructureFacts::usable).
    bool usable() { return facts().usable; }
    // The facts, made at the first call.
    const StructureFacts& facts();
    // Whether the facts or the clauses have been made.
    bool made() const { return facts_.has_value(); }

    // How many questions were asked, answered from the kept answers, given to the solver, and
    // proved no plan; and how many ran out of their budget.
    std::size_t asked() const { return asked_; }
    std::size_t kept() const { return keptHits_; }
    std::size_t solved() const { return solved_; }
    std::size_t proved() const { return proved_; }
    std::size_t undecided() const { return undecided_; }

    // Conflicts per question before the solver gives up.
    static constexpr int kConflicts = 20000;

private:
    // Whether no plan lies below: none when an interrupt held back ended the solve (nothing proved,
    // nothing kept).
    std::optional<bool> judge(const StructureQuery& q);
    // The clauses, written at the first question after the facts.
    StructureEncoding& encoding();

    StructureRun run_;
    std::optional<StructureFacts> facts_;
    std::optional<bool> rootAnswer_;
    std::unique_ptr<StructureEncoding> encoding_;
    // Answers by the question's bytes; let go when it holds kMostKept answers.
    std::unordered_map<std::string, bool> kept_;
    std::string key_;
    static constexpr std::size_t kMostKept = std::size_t{1} << 16;
    std::size_t asked_ = 0, keptHits_ = 0, solved_ = 0, proved_ = 0, undecided_ = 0;
};

}  // namespace vt
