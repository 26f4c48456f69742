#pragma once
// Plan trees (Plant) and partial-plan trees (PPlant).
//
// A node is a cheap handle to an immutable record. Children are a Seq, produced on demand and
// kept once produced. A Plant's flag and message, an end node's flag and set figures, and a
// partial node's label are Lazy values, so validation can compute a node's flag, message and
// children as three separate values and looking at one does not compute the others.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/lazy.h"
#include "core/seq.h"

namespace vt {

struct G1State;
struct NextLevel;
class BelowAnswers;
class KidsAfresh;

// The figures of one named set for a list of courses: set name, credit, names of the members.
struct SetTriple {
    std::string name;
    std::int64_t credit = 0;
    std::vector<std::string> names;
    bool operator==(const SetTriple&) const = default;
};
using SetTriples = std::vector<SetTriple>;

// ---- Plant ------------------------------------------------------------------------------------

enum class PlantKind { Plant, EndPlant, BadPlant, SPlant };

struct PlantRec;
struct PlantOther;

class Plant {
public:
    Plant() = default;  // a null handle; every tree operation expects a real node
    explicit Plant(std::shared_ptr<const PlantRec> rec) : rec_(std::move(rec)) {}
    const PlantRec& operator*() const { return *rec_; }
    const PlantRec* operator->() const { return rec_.get(); }
    const PlantRec* get() const { return rec_.get(); }
    explicit operator bool() const { return rec_ != nullptr; }
    PlantKind kind() const;

private:
    std::shared_ptr<const PlantRec> rec_;
};

using Plants = Seq<Plant>;

// Counts the plan-tree nodes alive, so that a test can bound what a walk keeps of the trees it
// passes. (The planner runs on one thread at a time.)
class LiveNodes {
public:
    LiveNodes() noexcept { ++count_; }
    LiveNodes(const LiveNodes&) noexcept { ++count_; }
    LiveNodes& operator=(const LiveNodes&) noexcept = default;
    ~LiveNodes() { --count_; }
    static std::int64_t count() noexcept { return count_; }

private:
    static inline std::int64_t count_ = 0;
};

// Which fields are meaningful depends on the kind:
//   Plant:    flag (pflag), msg (pmsg), courses (pcourses), kids (pkids)
//   EndPlant: flag (eflag), credit (ecredit), other->sets (esets)
//   BadPlant: other->reason
//   SPlant:   other->suspended
// (The fields of the kinds a walk meets rarely are kept apart, so a term's node costs less.)
// A Plant node of the final phase also knows the inputs of the level below it (next), and a
// validated one how to answer for the tree below it without growing its own children (below).
// A validated node whose kids are the generation's own can also make them afresh (afresh): the walk
// goes down into a row made for it alone, so a row it hands back as it was given is let go instead
// of staying with the node (the generation is deterministic, so a row made again is the same).
// A validated node's message may be its kids' (msgOfKids): the text that says they are empty
// while its flag is not known to be set, else msg; read from the node itself instead of kept in
// a value of its own.
struct PlantRec {
    PlantKind kind = PlantKind::Plant;
    bool msgOfKids = false;
    Lazy<bool> flag;  // false
    Lazy<std::string> msg;
    Courses courses;
    Plants kids;
    std::int64_t credit = 0;
    std::shared_ptr<const PlantOther> other;
    std::shared_ptr<const NextLevel> next;
    std::shared_ptr<const BelowAnswers> below;
    std::shared_ptr<const KidsAfresh> afresh;
    LiveNodes live;
};

// The fields of an end node, a bad node and a suspended node.
struct PlantOther {
    Lazy<SetTriples> sets;
    std::string reason;
    Plant suspended;
};

// The flag and the counts below a validated node, answered from the state of the level below it.
class BelowAnswers {
public:
    virtual ~BelowAnswers() = default;
    // Whether a valid complete plan lies below the node.
    virtual bool valid() const = 0;
    // The Plant nodes below the node, as numplants counts them.
    virtual std::int64_t nodes(bool validatedOnly) const = 0;
    // The complete plans below the node whose end node is valid.
    virtual std::int64_t validPlans() const = 0;
};

// Makes a node's kids again, each time as a row of their own, equal to the node's kids.
class KidsAfresh {
public:
    virtual ~KidsAfresh() = default;
    virtual Plants make() const = 0;
};

inline PlantKind Plant::kind() const { return rec_->kind; }

Plant mkPlant(Lazy<bool> pflag, Lazy<std::string> pmsg, Courses pcourses, Plants pkids,
              std::shared_ptr<const NextLevel> next = nullptr, std::shared_ptr<const BelowAnswers> below = nullptr,
              bool msgOfKids = false, std::shared_ptr<const KidsAfresh> afresh = nullptr);
// The text of a validated node's message when its kids are empty.
inline constexpr const char* kNoValidKids = "empty list of valid (sub-)Plants (of non-null semester)";
Plant mkEndPlant(Lazy<bool> eflag, std::int64_t ecredit, Lazy<SetTriples> esets);
Plant mkBadPlant(std::string reason);
Plant mkSPlant(Plant suspended);

// Accessors; a field the variant lacks stops the run with "No match in record selector <field>".
bool pflag(const Plant& p);  // forces the flag
const std::string& pmsg(const Plant& p);
// The message as far as the node knows it without growing the level below it: pmsg, except that
// a message that tells whether kids not yet made are empty is the node's own message instead.
// What a node whose validity test was interrupted shows: showing it must not start again the
// work the interrupt stopped. Nothing of it is kept, so pmsg later gives the whole message.
std::string pmsgKnown(const Plant& p);
// True while pmsgKnown computes a message: a message computation then leaves kids that are not
// yet made alone and gives the node's own message.
bool messageWithoutGrowth();
const Courses& pcourses(const Plant& p);
const Plants& pkids(const Plant& p);
// A Plant's kids as a row made for the caller alone where the node can make them afresh (nothing
// of them then stays with the node), else its kids.
Plants kidsAfresh(const Plant& p);
bool eflag(const Plant& p);
std::int64_t ecredit(const Plant& p);
const SetTriples& esets(const Plant& p);
const std::string& reason(const Plant& p);
const Plant& suspended(const Plant& p);

inline bool isPlant(const Plant& p) { return p.kind() == PlantKind::Plant; }
inline bool isEndPlant(const Plant& p) { return p.kind() == PlantKind::EndPlant; }
inline bool isBadP(const Plant& p) { return p.kind() == PlantKind::BadPlant; }
inline bool isSPlant(const Plant& p) { return p.kind() == PlantKind::SPlant; }

// ---- PPlant -----------------------------------------------------------------------------------

enum class PPlantKind { PPlant, EndPPlant, BadPPlant };

struct PPlantRec;

class PPlant {
public:
    PPlant() = default;
    explicit PPlant(std::shared_ptr<const PPlantRec> rec) : rec_(std::move(rec)) {}
    const PPlantRec& operator*() const { return *rec_; }
    const PPlantRec* operator->() const { return rec_.get(); }
    const PPlantRec* get() const { return rec_.get(); }
    explicit operator bool() const { return rec_ != nullptr; }
    PPlantKind kind() const;

private:
    std::shared_ptr<const PPlantRec> rec_;
};

using PPlants = Seq<PPlant>;
using SetCredits = std::vector<std::pair<std::string, std::int64_t>>;

// Which fields are meaningful depends on the kind:
//   PPlant:    label (pplabel), courses (ppcourses), unspec (ppunspec), kids (ppkids)
//   EndPPlant: credit (ppcredit), sets (ppsets)
//   BadPPlant: reason
// A PPlant node of the primary phase also knows the inputs of the call for its next term (next;
// none for a node rebuilt by pruning, whose children are no longer that call's).
struct PPlantRec {
    PPlantKind kind = PPlantKind::PPlant;
    Lazy<std::string> label;
    Courses courses;
    std::int64_t unspec = 0;
    PPlants kids;
    Lazy<std::shared_ptr<const G1State>> next;
    std::int64_t credit = 0;
    SetCredits sets;
    std::string reason;
};

inline PPlantKind PPlant::kind() const { return rec_->kind; }

PPlant mkPPlant(Lazy<std::string> pplabel, Courses ppcourses, std::int64_t ppunspec, PPlants ppkids,
                Lazy<std::shared_ptr<const G1State>> next = std::shared_ptr<const G1State>());
PPlant mkEndPPlant(std::int64_t ppcredit, SetCredits ppsets);
PPlant mkBadPPlant(std::string reason);

const std::string& pplabel(const PPlant& p);  // forces the label
const Courses& ppcourses(const PPlant& p);
std::int64_t ppunspec(const PPlant& p);
const PPlants& ppkids(const PPlant& p);
std::int64_t ppcredit(const PPlant& p);
const SetCredits& ppsets(const PPlant& p);
const std::string& reason(const PPlant& p);

inline bool isPPlant(const PPlant& p) { return p.kind() == PPlantKind::PPlant; }
inline bool isEndPPlant(const PPlant& p) { return p.kind() == PPlantKind::EndPPlant; }
inline bool isBadPP(const PPlant& p) { return p.kind() == PPlantKind::BadPPlant; }

// ---- operations on whole trees ------------------------------------------------------------------

// Text form: dplant with depth 0 and nothing above.
std::string showPlant(const Plant& p);
// Text form of a node at the given depth below the given courses (written as it is produced).
void dplant(std::ostream& out, std::int64_t depth, const Courses& above, const Plant& p);
std::string dplant(std::int64_t depth, const Courses& above, const Plant& p);
std::string tabs(std::int64_t n);
// "[" + triples + "]", each triple ("name",credit,["name",...]).
std::string showSetTriples(const SetTriples& ts);
// "(" + True/False + "," + showPlant + ")".
std::string showVPairText(bool flag, const Plant& p);
// "[" + decimals separated by "," + "]".
std::string showIntList(const std::vector<std::int64_t>& xs);

bool eqPlant(const Plant& x, const Plant& y);
// The node with every flag in it cleared (children cleared as they are produced).
Plant falsify(const Plant& p);
std::pair<bool, Plant> pfalsify(const std::pair<bool, Plant>& p);

// True for a PPlant without children or whose only child is a BadPPlant (looks at two at most).
bool futilePP(const PPlant& p);

// n plus the Plant nodes of the tree (validatedOnly: only those flagged, and nothing below an
// unflagged one). A validated node answers for the tree below it from its level's state.
std::int64_t numplant(bool validatedOnly, std::int64_t n, const Plant& p);
std::int64_t numplants(bool validatedOnly, std::int64_t n, const Plants& ps);
// The complete plans of the tree whose end node is valid (nothing below an unflagged node).
std::int64_t numvalidplans(const Plants& ps);

// Whether xs is an ordered subsequence of ys (eqCourse).
bool subseq(const Courses& xs, const Courses& ys);

// A course stays a course; a named set becomes its membership test.
struct CourseOrTest {
    std::variant<Course, CourseSet> v;
    bool isCourse() const { return v.index() == 0; }
    const Course& course() const { return std::get<0>(v); }
    const CourseSet& test() const { return std::get<1>(v); }
};
CourseOrTest wash(const CourseOrSet& x);

// ---- conversion and pruning of partial plans ----------------------------------------------------

// A partial plan as a plan tree: unspecified credit becomes one placeholder course at the end of
// the period; the message is the label followed by "(<unspecified credit>)". Converted end nodes
// carry the flag false (they are never validated).
Plant pp2p(const PPlant& p);
// The node with every children list below it pruned of dominated alternatives.
PPlant pptrim(const PPlant& p);
// The siblings that no earlier sibling dominates, in order, produced on demand.
PPlants lPP(const PPlants& siblings);
// The candidate alone when no survivor (most recent first) dominates it, else nothing.
std::vector<PPlant> okPP(const std::vector<PPlant>& survivors, const PPlant& p);

}  // namespace vt
