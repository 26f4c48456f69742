#include "search/levelwalk.h"

#include <optional>

#include "catalogue/prefixrule.h"
#include "core/interrupt.h"
#include "core/stackroom.h"
#include "planner/phase1.h"
#include "planner/rules.h"

namespace vt {

namespace {

// What a level is asked: its flag, its count of valid plans, its counts of valid plans and of
// valid nodes together (a node is valid exactly when a valid plan lies below it, so the one count
// needs the other), or its count of all nodes.
enum class Ask { flag, plans, validNodes, allNodes };

// An answer: the flag (1 or 0) or the count of valid plans in `plans`, the count of nodes asked
// for in `nodes`.
struct Tally {
    std::int64_t plans = 0;
    std::int64_t nodes = 0;
    Tally& operator+=(const Tally& t) {
        plans += t.plans;
        nodes += t.nodes;
        return *this;
    }
};

// The answer the tables keep for the key, if they keep all of it.
std::optional<Tally> findAnswer(const StateTables& tables, const std::string& key, Ask ask) {
    switch (ask) {
        case Ask::flag:
        case Ask::plans: {
            const std::int64_t known =
                tables.find(key, ask == Ask::flag ? &StateTables::Entry::flag : &StateTables::Entry::plans);
            if (known < 0) return std::nullopt;
            return Tally{known, 0};
        }
        case Ask::validNodes: {
            std::int64_t plans = 0, nodes = 0;
            if (!tables.findCounts(key, plans, nodes)) return std::nullopt;
            return Tally{plans, nodes};
        }
        case Ask::allNodes: {
            const std::int64_t known = tables.find(key, &StateTables::Entry::nodesAll);
            if (known < 0) return std::nullopt;
            return Tally{0, known};
        }
    }
    return std::nullopt;
}

void keepAnswer(StateTables& tables, const std::string& key, Ask ask, const Tally& t) {
    switch (ask) {
        case Ask::flag:
            tables.keep(key, &StateTables::Entry::flag, t.plans);
            break;
        case Ask::plans:
            tables.keep(key, &StateTables::Entry::plans, t.plans);
            break;
        case Ask::validNodes:
            tables.keepCounts(key, t.plans, t.nodes);
            break;
        case Ask::allNodes:
            tables.keep(key, &StateTables::Entry::nodesAll, t.nodes);
            break;
    }
}

// One level's question: the level below a node, the run of empty terms before it and the courses
// so far. The walk asks it of every child without making an answer object for each.
struct Level {
    const ValidationRef& v;
    StateTables& tables;
    const NextLevel& next;
    std::int64_t nulls;
    const CoursePath& sofar;
    // The degree's rule after the courses so far, when the level above carried it down.
    RuleAfterRef after = nullptr;
};

Tally walkLevel(const Level& q, const ValidationRef& own, const G12StateRef& call, const PPlants& pps, Ask ask);

// Whether the primary call behind a level has reached the credit total: the level ends the plan.
bool endsThePlan(const G1StateRef& g1) { return g1 && g1->creditSoFar >= g1->hp->totalC; }

// Whether the node is the last period of its plan (lastPeriod of its kids). When the level below
// ends the plan, the checks of its single node say so without making the level.
bool isLastPeriod(const Plant& p) {
    if (p->next) {
        const G1StateRef& g1 = p->next->g1.force();
        if (endsThePlan(g1)) return endsValidly(*p->next->g12.force(), *g1);
    }
    return lastPeriod(p->kids);
}

// The answer of a level whose key (if it has one) the table does not hold: none below a dead end,
// else computed and kept.
template <class F>
Tally answerAfresh(const Level& q, Ask ask, F compute, bool keyed, const std::string& key) {
    StateTables& tables = q.tables;
    const G1StateRef& g1 = q.next.g1.force();
    // A flag, a count of valid nodes or of valid plans is 0 below a dead end; the count of all
    // nodes still walks the whole tree.
    if (!endsThePlan(g1) && ask != Ask::allNodes) {
        if (g1 && tables.deadEnds().why(*q.next.g12.force(), *g1)) {
            // (The flag is read off the count of plans: see find.)
            if (keyed) tables.keepCounts(key, 0, 0);
            return Tally{};
        }
    }
    // The level below, on a tree of the search's own: under the caller's own tree the partial
    // plans are produced afresh, under a search's tree they are already its own.
    ValidationRef own = q.v;
    if (!q.v->ownTree) {
        auto mine = std::make_shared<Validation>(*q.v);
        mine->ownTree = true;
        own = std::move(mine);
    }
    PPlants pps = q.v->ownTree ? q.next.pps : freshPartials(q.next);
    const Tally result = compute(own, q.next.g12.force(), std::move(pps));
    if (ask != Ask::allNodes) tables.deadEnds().walked(result.plans == 0);
    // (A flag is read off a kept count of valid plans: see find.)
    if (keyed) keepAnswer(tables, key, ask, result);
    return result;
}

template <class F>
Tally answer(const Level& q, Ask ask, F compute) {
    StateTables& tables = q.tables;
    std::string key;
    // A level that ends the plan is answered afresh: see the header.
    const bool keyed = !endsThePlan(q.next.g1.force()) && tables.keyOf(q.next, q.nulls, key);
    if (keyed)
        if (std::optional<Tally> known = findAnswer(tables, key, ask)) return *known;
    return answerAfresh(q, ask, compute, keyed, key);
}

// The flag, the count of valid plans or the counts of valid plans and nodes of the level.
Tally validAnswer(const Level& q, Ask ask) {
    // A level that ends the plan holds that one plan (an end node, which no count of nodes
    // counts), if its checks pass: judged as the level would be made and walked, without making it.
    const G1StateRef& g1 = q.next.g1.force();
    if (endsThePlan(g1)) {
        pollInterrupt();
        if (!endsValidly(*q.next.g12.force(), *g1)) return Tally{};
        return Tally{q.v->hp->valid(q.sofar.flat()) ? 1 : 0, 0};
    }
    return answer(q, ask, [&q, ask](const ValidationRef& own, const G12StateRef& call, const PPlants& pps) {
        return walkLevel(q, own, call, pps, ask);
    });
}

// What a node that is valid exactly when valid plans lie below it adds to its level's answer,
// given the answer of the level below it: itself among the valid nodes, when it is valid.
Tally asNode(const Tally& below) { return Tally{below.plans, below.plans > 0 ? below.nodes + 1 : 0}; }

// The same answers of validated nodes, counted as they are.
Tally validatedAnswer(const VPairs& validated, Ask ask) {
    if (ask == Ask::flag) return Tally{anyValid(validated) ? 1 : 0, 0};
    const Plants nodes = vnodes(validated);
    // The count of nodes first: the tables keep the counts of plans it makes on its way, which the
    // count of plans then reads instead of walking the same levels again.
    const std::int64_t count = ask == Ask::validNodes ? numplants(true, 0, nodes) : 0;
    return Tally{numvalidplans(nodes), count};
}

// The walk of one level for its flag, its count of valid plans or its counts of valid plans and
// valid nodes.
class LevelWalk {
public:
    LevelWalk(const Level& q, const ValidationRef& own, const G12StateRef& call, const PPlants& pps, Ask ask)
        : q_(q), own_(own), call_(call), pps_(pps), ask_(ask) {}

    Tally run() {
        // The level's nodes as validation keeps them (bad ones dropped, the threshold read off the
        // first), answered without building their validated copies: a flag or a count asks nothing
        // of them but the flags and counts below, which the tables answer.
        std::optional<Tally> done;
        eachShare(call_, pps_, [&](const LevelShare& share) {
            if (share.isChildren()) {
                eachShareChoice(share, [&](const Courses& x) { return !(done = child(share, x)); });
            } else {
                for (Plants ps = share.nodes; auto* p = ps.node(); ps = p->tail)
                    if ((done = node(p->head))) break;
            }
            return !done;
        });
        return done ? *done : sum_;
    }

private:
    // The answer of the whole level, when this node settles it.
    std::optional<Tally> add(const Tally& here) {
        sum_ += here;
        if (ask_ == Ask::flag && sum_.plans > 0) return Tally{1, 0};
        return std::nullopt;
    }

    // A child of a partial plan. Most children of the levels a count meets end their plan in the
    // level below: those are judged as validAnswer would judge their level, from the inputs that
    // level would have, without making the child or its level.
    std::optional<Tally> child(const LevelShare& share, const Courses& x) {
        const bool firstNode = first_;
        // The load first, as for any node: telling the last period looks below the node.
        const std::int64_t load = firstNode ? termLoad(x) : 0;
        const G1StateRef& g1 = share.from->next.force();
        if (!x.empty() && !firstNode && !endsThePlan(g1)) return add(asNode(goesOn(share, x, g1)));
        if (x.empty() || !endsThePlan(g1)) return node(shareChild(share, x));
        pollInterrupt();
        first_ = false;
        ends_.enter(x);
        const bool ends = ends_.endsValidly(g1EndsPlan(*g1));
        if (firstNode && load < q_.v->threshold && !ends) return Tally{};
        if (!ends) return add(Tally{});
        // The child and the one plan it ends (whose end node no count of nodes counts).
        return add(asNode(Tally{(*validAfter())(x) ? 1 : 0, 0}));
    }

    // A child whose plan goes on below it: the answer of its level below, as node would find it
    // with the child made (after the level's first node), from the inputs of that level: a state
    // the table holds needs neither the child nor that level made.
    Tally goesOn(const LevelShare& share, const Courses& x, const G1StateRef& g1) {
        pollInterrupt();
        StateTables& tables = q_.tables;
        shareChildCall(share, x, scratch_);
        const bool keyed = tables.keyOf(scratch_, g1, 0, key_);
        if (keyed)
            if (std::optional<Tally> known = findAnswer(tables, key_, ask_)) return *known;
        const NextLevel next = shareChildLevel(share, std::make_shared<const G12State>(std::move(scratch_)));
        scratch_ = G12State{};
        const CoursePath below = q_.sofar.then(x);
        const Level q{own_, q_.tables, next, 0, below, validAfter()->then(x)};
        const Ask ask = ask_;
        return answerAfresh(
            q, ask,
            [&q, ask](const ValidationRef& own, const G12StateRef& call, const PPlants& pps) {
                return walkLevel(q, own, call, pps, ask);
            },
            keyed, key_);
    }

    // Any other node of the level, as it is made.
    std::optional<Tally> node(const Plant& p) {
        pollInterrupt();
        if (isBadP(p)) return std::nullopt;
        const Validation& v = *q_.v;
        if (first_) {
            first_ = false;
            // The load first: telling the last period may generate the level below the node.
            if (isPlant(p) && termLoad(p) < v.threshold && !isLastPeriod(p)) return Tally{};
            if (isEndPlant(p)) {
                Plants level = g12level(call_, pps_);
                if (!lastPeriod(level)) {
                    // Not a level the generation makes: validation says what is wrong with it.
                    return validatedAnswer(vplantsH(own_, q_.nulls, q_.sofar, level), ask_);
                }
            }
        }
        if (isEndPlant(p)) return add(Tally{v.hp->valid(q_.sofar.flat()) ? 1 : 0, 0});
        if (isPlant(p) && p->next && !p->courses.empty()) {
            const CoursePath below = q_.sofar.then(p->courses);
            return add(asNode(validAnswer(Level{own_, q_.tables, *p->next, 0, below}, ask_)));
        }
        // A term without courses, or a node the tables cannot answer for: validated as it is.
        return add(validatedAnswer(VPairs::cons(vplantH(own_, q_.nulls, q_.sofar, p), VPairs()), ask_));
    }

    const Level& q_;
    const ValidationRef& own_;
    const G12StateRef& call_;
    const PPlants& pps_;
    const Ask ask_;
    Tally sum_;
    bool first_ = true;
    // The end checks of the children that end their plan.
    ChildEnds ends_{*call_};
    // The inputs of a goesOn child's level below, and its key.
    G12State scratch_;
    std::string key_;
    // The degree's validity rule after the courses so far, followed by each child's (carried down
    // from the level above, or made with the first child that needs it).
    const RuleAfterRef& validAfter() {
        if (!validAfter_) validAfter_ = q_.after ? q_.after : ruleAfter(q_.v->hp->valid, q_.sofar.flat());
        return validAfter_;
    }
    RuleAfterRef validAfter_;
};

// The flag or the counts of the level below.
Tally walkLevel(const Level& q, const ValidationRef& own, const G12StateRef& call, const PPlants& pps, Ask ask) {
    if (stackroom::low()) return stackroom::withRoom([&] { return walkLevel(q, own, call, pps, ask); });
    return LevelWalk(q, own, call, pps, ask).run();
}

}  // namespace

bool LevelAnswers::valid() const { return validAnswer(Level{v_, tables_, *next_, nulls_, sofar_.force()}, Ask::flag).plans != 0; }

std::int64_t LevelAnswers::nodes(bool validatedOnly) const {
    const Level q{v_, tables_, *next_, nulls_, sofar_.force()};
    if (validatedOnly) return validAnswer(q, Ask::validNodes).nodes;
    auto all = [&q](const ValidationRef& own, const G12StateRef& call, const PPlants& pps) {
        return Tally{0, numplants(false, 0, vnodes(vplantsH(own, q.nulls, q.sofar, g12level(call, pps))))};
    };
    return answer(q, Ask::allNodes, all).nodes;
}

std::int64_t LevelAnswers::validPlans() const {
    return validAnswer(Level{v_, tables_, *next_, nulls_, sofar_.force()}, Ask::plans).plans;
}

std::shared_ptr<const BelowAnswers> TabledSearch::below(const ValidationRef& v, std::shared_ptr<const NextLevel> next,
                                                        std::int64_t nulls, Lazy<CoursesRef> sofar) {
    return std::make_shared<const LevelAnswers>(v, tables_, std::move(next), nulls, std::move(sofar));
}

const StateTables* tablesOf(const Plant& node) {
    if (!isPlant(node)) return nullptr;
    auto* answers = dynamic_cast<const LevelAnswers*>(node->below.get());
    return answers ? &answers->tables() : nullptr;
}

ValidationRef tabledValidation(HPRef hp, OptionSet opts, std::int64_t threshold, Symtree symtab,
                               std::size_t byteLimit) {
    return std::make_shared<const Validation>(Validation{std::move(hp), opts, threshold, std::move(symtab),
                                                         std::make_shared<TabledSearch>(byteLimit), false});
}

void TabledSearch::startRun(const PlanRun& run) {
    // Placeholders of unspecified credit are no candidates: plans that may keep them are not bounded.
    if (run.opts()(Options::Unspec)) return;
    if (bounded_) {
        bounds_ = std::make_shared<LimitBounds>(run);
        tables_.deadEnds().useBounds(bounds_);
    }
    if (structured_) {
        // Only what the problem reads of the run, now: the facts and the clauses wait for the
        // dead-end rules' first question, which a search that needs no help never asks.
        structure_ = std::make_shared<Structure>(run);
        tables_.deadEnds().useStructure(structure_);
    }
}

bool TabledSearch::provesNoPlan(const PlanRun& run) {
    if (bounds_ && bounds_->provesNone(LimitBounds::rootOf(run))) return true;
    return knowsNoPlan();
}

bool TabledSearch::knowsNoPlan() const {
    // The structure problem's answer at the run's root, if the dead-end rules have asked it.
    return structure_ && structure_->provedNoPlan();
}

SearchMaker tabledSearch(std::size_t byteLimit, bool bounds, bool structure) {
    return [byteLimit, bounds, structure]() -> std::shared_ptr<LevelSearch> {
        return std::make_shared<TabledSearch>(byteLimit, bounds, structure);
    };
}

}  // namespace vt
