#include "search/statetables.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "catalogue/prefixrule.h"
#include "core/interrupt.h"
#include "core/stackroom.h"
#include "planner/phase1.h"
#include "planner/rules.h"

namespace vt {

namespace {

// Numbers as zigzag varints: the small counts and totals of a state take a byte or two. A number
// takes at most ten bytes.
constexpr std::size_t kNumBytes = 10;
char* putNum(char* out, std::int64_t v) {
    auto u = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    while (u >= 0x80) {
        *out++ = static_cast<char>((u & 0x7f) | 0x80);
        u >>= 7;
    }
    *out++ = static_cast<char>(u);
    return out;
}

void writeNum(std::string& key, std::int64_t v) {
    char bytes[kNumBytes];
    key.append(bytes, putNum(bytes, v));
}

// Words as their eight bytes each, least significant first, in one append.
void writeWords(std::string& key, const std::vector<std::uint64_t>& words) {
    const std::size_t at = key.size();
    key.resize(at + 8 * words.size());
    char* out = key.data() + at;
    for (std::uint64_t w : words)
        for (int b = 0; b < 8; ++b) *out++ = static_cast<char>((w >> (8 * b)) & 0xff);
}

void writeNums(std::string& key, const std::vector<std::int64_t>& xs) {
    // Room for the longest form at once, cut to what was written.
    const std::size_t at = key.size();
    key.resize(at + kNumBytes * (xs.size() + 1));
    char* out = putNum(key.data() + at, static_cast<std::int64_t>(xs.size()));
    for (std::int64_t x : xs) out = putNum(out, x);
    key.resize(static_cast<std::size_t>(out - key.data()));
}

// A term as its position among the year's term names and its year; false for a name not there.
bool writeTerm(std::string& key, const TermNames& seq, const When& w) {
    auto it = std::find(seq.begin(), seq.end(), w.wsm);
    if (it == seq.end()) return false;
    writeNum(key, it - seq.begin());
    writeNum(key, w.wyr);
    return true;
}

}  // namespace

bool StateTables::addToSet(const Course& c, bool repeats) {
    if (isDummy(c)) return false;
    std::uint32_t i = records_.numberOf(c.get());
    if (bits_.size() <= i / 64) bits_.resize(i / 64 + 1, 0);
    std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if ((bits_[i / 64] & bit) && !repeats) return false;
    bits_[i / 64] |= bit;
    return true;
}

void StateTables::endSet(std::string& key) const {
    // Indices are given once and kept, so the words of a set do not depend on when it is written.
    writeNum(key, static_cast<std::int64_t>(bits_.size()));
    writeWords(key, bits_);
}

bool StateTables::writeSet(std::string& key, const Courses& cs, bool repeats) {
    clearSet();
    for (const Course& c : cs)
        if (!addToSet(c, repeats)) return false;
    endSet(key);
    return true;
}

void StateTables::writePool(std::string& key, const CoursePool& pool) {
    // The pool it was taken from, by its number among the run's pools (kept alive here, so a
    // number never passes to another pool), then its gone marks.
    std::size_t n = 0;
    while (n < pools_.size() && pools_[n] != pool.base()) ++n;
    if (n == pools_.size()) pools_.push_back(pool.base());
    writeNum(key, static_cast<std::int64_t>(n));
    const std::vector<std::uint64_t>& words = pool.goneWords();
    writeNum(key, static_cast<std::int64_t>(words.size()));
    writeWords(key, words);
}

bool StateTables::writeNexts(std::string& key, const Courses& cs) {
    clearSet();
    for (const Course& c : cs)
        for (const Course& n : nexts(c))
            if (!addToSet(n, true)) return false;
    endSet(key);
    return true;
}

bool StateTables::addToMultiset(const Course& c) {
    if (!isDummy(c)) return addToSet(c, false);
    credits_.push_back(c->credit);
    return true;
}

void StateTables::endMultiset(std::string& key) {
    endSet(key);
    std::sort(credits_.begin(), credits_.end());
    writeNums(key, credits_);
}

template <class EachCourse>
bool StateTables::writeMultisetOf(std::string& key, EachCourse each) {
    credits_.clear();
    clearSet();
    bool exact = true;
    each([&](const Course& c) { exact = exact && addToMultiset(c); });
    if (!exact) return false;
    endMultiset(key);
    return true;
}

bool StateTables::writeSoFar(std::string& key, const Courses& cs, std::size_t shared) {
    bool same = start_.size() == shared;
    for (std::size_t i = 0; same && i < shared; ++i) same = start_[i].get() == cs[i].get();
    if (same) {
        bits_ = startBits_;
        credits_ = startCredits_;
    } else {
        start_.assign(cs.begin(), cs.begin() + static_cast<std::ptrdiff_t>(shared));
        credits_.clear();
        clearSet();
        startExact_ = true;
        for (std::size_t i = 0; startExact_ && i < shared; ++i) startExact_ = addToMultiset(cs[i]);
        startBits_ = bits_;
        startCredits_ = credits_;
    }
    if (!startExact_) return false;
    for (std::size_t i = shared; i < cs.size(); ++i)
        if (!addToMultiset(cs[i])) return false;
    endMultiset(key);
    return true;
}

bool StateTables::writeMultiset(std::string& key, const CoursePath& cs) {
    return writeMultisetOf(key, [&cs](auto&& f) { cs.forEachLatestFirst(f); });
}

bool StateTables::keyOf(const NextLevel& next, std::int64_t nulls, std::string& key) {
    const G12State& s = *next.g12.force();
    return keyOf(s, next.g1.force(), nulls, key);
}

bool StateTables::keyOf(const G12State& s, const G1StateRef& p, std::int64_t nulls, std::string& key) {
    if (!p || p->hp != s.hp) return false;
    const TermNames& seq = s.hp->semseq;
    key.clear();
    key.reserve(256);
    writeNum(key, nulls);
    // The final phase.
    writePool(key, s.secoverse);
    writeNum(key, static_cast<std::int64_t>(s.choiceSems.position()));
    // The courses so far end with the last term's (those of the child whose level this is).
    const std::size_t last = std::min(s.lastCourses.size(), s.prior12.size());
    if (!writeSoFar(key, s.prior12, s.prior12.size() - last)) return false;
    if (!writeNexts(key, s.lastCourses)) return false;
    writeNum(key, s.creditSoFar);
    writeNums(key, s.xsofars);
    writeNums(key, s.ruleSofars);
    if (!writeTerm(key, seq, s.sem)) return false;
    if (!writeSet(key, s.commitments, false)) return false;
    // The primary call behind the partial plans: the siblings that complete one partial plan
    // share it, so its part is written once for them.
    if (p != lastPrimary_) {
        lastPrimary_ = nullptr;
        primaryKey_.clear();
        primaryKeyed_ = writePrimary(primaryKey_, *p, seq);
        lastPrimary_ = p;
    }
    if (!primaryKeyed_) return false;
    key += primaryKey_;
    return true;
}

bool StateTables::writePrimary(std::string& key, const G1State& p, const TermNames& seq) {
    if (!writeSet(key, p.prioverse, false)) return false;
    writeNum(key, p.secAllowance);
    writeNum(key, static_cast<std::int64_t>(p.choiceSems.position()));
    if (!writeMultiset(key, p.prior1)) return false;
    if (!writeNexts(key, p.lastCourses)) return false;
    writeNum(key, p.creditSoFar);
    writeNums(key, p.xsofars);
    writeNums(key, p.ruleSofars);
    if (!writeTerm(key, seq, p.sem)) return false;
    writeNum(key, p.semsLeft);
    if (!writeSet(key, p.gen1Commitments, false)) return false;
    writeNum(key, p.commitCredit);
    return true;
}

StateTables::Entry* StateTables::entryOf(const std::string& key) const {
    if (Entry* e = table_.find(key)) return e;
    return older_.find(key);
}

bool StateTables::findCounts(const std::string& key, std::int64_t& plans, std::int64_t& nodes) const {
    const Entry* e = entryOf(key);
    if (!e) return false;
    // A level without a valid plan below it has no valid node either.
    if (e->plans == 0) {
        plans = nodes = 0;
    } else if (e->plans > 0 && e->nodesValid >= 0) {
        plans = e->plans;
        nodes = e->nodesValid;
    } else {
        return false;
    }
    ++hits_;
    return true;
}

std::int64_t StateTables::find(const std::string& key, Field field) const {
    const Entry* e = entryOf(key);
    if (!e) return -1;
    std::int64_t known = e->*field;
    // A level has a valid plan below it exactly when its count of valid plans is positive.
    if (known < 0 && field == &Entry::flag && e->plans >= 0) known = e->plans > 0 ? 1 : 0;
    if (known < 0) return -1;
    ++hits_;
    return known;
}

StateTables::Entry* StateTables::entryFor(const std::string& key) {
    if (Entry* e = entryOf(key)) return e;
    // The key's bytes, the entry and the table's own share per entry, roughly.
    const std::size_t cost = key.size() + sizeof(Entry) + 64;
    const std::size_t half = limit_ / 2;
    if (cost > half) return nullptr;
    if (bytes_ + cost > half) {
        // The younger generation is full: the older one goes, the younger takes its place.
        older_ = std::move(table_);
        olderBytes_ = bytes_;
        table_ = KeyTable<Entry>();
        bytes_ = 0;
    }
    bytes_ += cost;
    return &table_.add(key);
}

void StateTables::keep(const std::string& key, Field field, std::int64_t answer) {
    if (Entry* e = entryFor(key)) e->*field = answer;
}

void StateTables::keepCounts(const std::string& key, std::int64_t plans, std::int64_t nodes) {
    if (Entry* e = entryFor(key)) {
        e->plans = plans;
        e->nodesValid = nodes;
    }
}

// ---- answers ---------------------------------------------------------------------------------------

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

SearchMaker tabledSearch(std::size_t byteLimit) {
    return [byteLimit]() -> std::shared_ptr<LevelSearch> { return std::make_shared<TabledSearch>(byteLimit); };
}

}  // namespace vt
