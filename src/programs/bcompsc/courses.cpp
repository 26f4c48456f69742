// The catalogue of the built-in degree program: 103 institution courses, four pre-university
// entries and twelve free-elective placeholders.
//
// Records refer to one another (requisites, incompatibilities, follow-ons), often in cycles, so
// the table names them by key and every such field is a lazy value, looked up in the catalogue
// when first read. The records live in an arena that is never freed: handles to them stay valid
// for the whole process.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/course.h"
#include "core/failure.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

enum class Offer { S1, S2, S1S2, Always, Never };

// The two credit rules that clauses use, written where a course key would stand.
constexpr std::string_view kPrefixRule = "[prefix rule]";
constexpr std::string_view kRule48 = "[48 credit rule]";

// One record of the catalogue. A prerequisite clause is written as its before-items (to be
// completed before the term), then, after a "/", its co-items (completed before or taken in the
// same term), each list separated by commas; "" is a clause without items. Alternative clauses
// are separate texts.
struct Row {
    int num;
    const char* key;
    const char* disp;  // nullptr: the key
    std::int64_t credit;
    Offer offer;
    std::vector<const char*> pcs;
    std::vector<const char*> incs;
    std::vector<const char*> nexts;
};

// Institution codes: four-letter subject prefix, then a four-digit number whose first digit is the
// year level. Two-part courses carry a final A (first part) or B (second part).
//
// The compulsory core keeps slack: the compulsory courses that come late in the plannable list
// are offered in every term or are needed by no other compulsory course, so a plan that fills its
// early terms with electives can still fit the rest of the core into its last terms. The final
// generation phase fills terms in list order and learns of a missed deadline only at the end.
//
// The priority courses (the compulsory core, the "A y1" pair and the bridging course MAQV1120)
// require only one another: the first generation phase lays them out term by term with every
// other course held as unnamed credit, so a clause of theirs naming another plannable course
// could never be met there. The one exception is the bridging course, whose alternatives (MathsB,
// or MathsB's own bridging course) are not plannable at all and count only as prior study.
const std::vector<Row>& rows() {
    static const std::vector<Row>* table = new std::vector<Row>{
        // CGRF: computer graphics
        {18, "CGRF2110", nullptr, 2, Offer::S1S2, {"MathsC", "MAQV1120"}, {}, {}},
        {19, "CGRF3110", nullptr, 2, Offer::S2, {"CGRF2110"}, {}, {}},
        {20, "CGRF3120", nullptr, 2, Offer::S2, {"CGRF2110, MAQV1130", "CGRF2110, MAQV1140"}, {}, {}},
        // CALV: computing: algorithms, languages and verification
        {21, "CALV2110", nullptr, 2, Offer::S2, {"CSYV1110"}, {}, {}},
        {22, "CALV3110", nullptr, 2, Offer::S1, {"CALV2110"}, {}, {}},
        {23, "CALV3120", nullptr, 2, Offer::S1, {"CALV2110"}, {}, {}},
        {24, "CALV3130", nullptr, 2, Offer::S1, {"CALV2110, CSYV2130"}, {}, {}},
        {25, "CALV3140", nullptr, 2, Offer::S1, {"CALV2110, CSYV2110, CSYV2130"}, {}, {}},
        {26, "CALV3150", nullptr, 2, Offer::S1, {"CSYV2110"}, {}, {}},
        {27, "CALV3160", nullptr, 2, Offer::S1,
         {"MAQV1130, MAQV1150", "MAQV1130, MAQV1160", "MAQV1140, MAQV1150", "MAQV1140, MAQV1160"},
         {"DSCR3120"}, {}},
        {28, "CALV4110", nullptr, 2, Offer::S1, {"CALV3140, CALV3110, CALV3120"}, {}, {}},
        {29, "CALV4120", nullptr, 2, Offer::S2, {"CALV3140, CSYV2110, CSYV2120"}, {}, {}},
        {30, "CALV4130", nullptr, 2, Offer::S2, {"CALV3140"}, {}, {}},
        // CDAT: data management and analytics
        {31, "CDAT3110", nullptr, 2, Offer::S1, {"DSCR2110"}, {}, {}},
        {32, "CDAT3120", nullptr, 2, Offer::S2, {"CSYV2120"}, {}, {}},
        {33, "CDAT4110", nullptr, 2, Offer::S1, {"CDAT3110"}, {}, {}},
        {34, "CDAT4120", nullptr, 2, Offer::S1, {"CDAT3110, CDAT3120"}, {}, {}},
        // CSYV: computer systems and programming
        {35, "CSYV1110", nullptr, 2, Offer::Always, {}, {}, {}},
        {36, "CSYV2110", nullptr, 2, Offer::S2, {"CSYV1110"}, {}, {}},
        {37, "CSYV2120", nullptr, 2, Offer::Always, {"CSYV1110, CSYV2110"}, {}, {}},
        {38, "CSYV2130", nullptr, 2, Offer::S2, {"CSYV1110, MAQV1130", "CSYV1110, MAQV1140"}, {}, {}},
        {39, "CSYV3110", nullptr, 2, Offer::S1, {"CSYV2120"}, {}, {}},
        {40, "CSYV3120", nullptr, 2, Offer::Always, {"/ CALV3160", "/ DSCR3120"}, {}, {}},
        {41, "CSYV3130", nullptr, 2, Offer::S2, {"CSYV2130"}, {}, {}},
        {42, "CSYV4110", nullptr, 2, Offer::S2, {"CSYV3110"}, {}, {}},
        {43, "CSYV4120", nullptr, 2, Offer::S1, {"CSYV3130"}, {}, {}},
        {44, "CSYV4130", nullptr, 2, Offer::S2, {"CSYV3110, CSYV3130"}, {}, {}},
        // DSCR: discrete structures and computation
        {45, "DSCR1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        {46, "DSCR1120", nullptr, 2, Offer::S1, {}, {}, {}},
        {47, "DSCR1130", nullptr, 2, Offer::S1, {"MathsC", "MAQV1120"}, {}, {}},
        {48, "DSCR1140", nullptr, 2, Offer::S2, {"MathsB", "MAQV1110"}, {}, {}},
        {49, "DSCR1150", nullptr, 2, Offer::S2, {}, {}, {}},
        {50, "DSCR2110", nullptr, 2, Offer::Always, {"MathsC", "MAQV1120"}, {}, {}},
        {51, "DSCR2120", nullptr, 2, Offer::Always,
         {"DSCR2110, MAQV1170", "LOGQ2110, MAQV1170", "DSCR2110, MAQV1170", "LOGQ2110, MAQV1170"},
         {}, {}},
        {52, "DSCR3110", nullptr, 2, Offer::S2,
         {"MAQV1130, MAQV1150", "MAQV1130, MAQV1160", "MAQV1140, MAQV1150", "MAQV1140, MAQV1160"},
         {}, {}},
        {53, "DSCR3120", nullptr, 2, Offer::S2, {"DSCR2110, DSCR2120", "DSCR2110, LOGQ2110"}, {}, {}},
        {54, "DSCR3130", nullptr, 2, Offer::S2, {"CALV2110, CSYV2110", "CALV2110, CSYV2120"}, {}, {}},
        {55, "DSCR3140", nullptr, 4, Offer::S1, {"DSCR2110, DSCR3130"}, {}, {}},
        {56, "DSCR4110", nullptr, 2, Offer::S2, {"DSCR3140"}, {}, {}},
        // ENGX: engineering
        {57, "ENGX1110", nullptr, 2, Offer::Always, {}, {}, {}},
        {58, "ENGX1120", nullptr, 2, Offer::S1, {"ENGX1110"}, {"ENGX1130"}, {}},
        {59, "ENGX1130", nullptr, 4, Offer::S2, {}, {"ENGX1120", "ENGX1110"}, {}},
        {60, "ENGX1140", nullptr, 2, Offer::S2, {}, {}, {}},
        {61, "ENGX1150", nullptr, 2, Offer::Always, {}, {"Physics", "CERV1110"}, {}},
        {62, "ENGX1160", nullptr, 2, Offer::S1S2, {"MathsB, Physics", "MAQV1110, Physics"}, {}, {}},
        {63, "ENGX2110", nullptr, 2, Offer::S1, {"CSYV1110"}, {}, {}},
        {64, "ENGX2120", nullptr, 2, Offer::S1, {"ENGX1140, ENGX1120", "ENGX1140, ENGX1130"}, {}, {}},
        {65, "ENGX2130", nullptr, 2, Offer::S2, {"/ ENGX2110"}, {}, {}},
        {66, "ENGX4110", nullptr, 2, Offer::S1,
         {"ENGX2120 / ENGX4120, ENGX4160", "ENGX2130 / ENGX4120, ENGX4160"},
         {}, {}},
        {67, "ENGX4120", nullptr, 2, Offer::S2, {"ENGX2120"}, {}, {}},
        {68, "ENGX4130A", nullptr, 2, Offer::S1, {"[48 credit rule]"}, {"ENGX4140A", "ENGX4150"}, {"ENGX4130B"}},
        {69, "ENGX4130B", nullptr, 2, Offer::S2, {"ENGX4130A"}, {}, {}},
        {70, "ENGX4140A", nullptr, 2, Offer::S2, {"[48 credit rule]"}, {"ENGX4130A", "ENGX4150"}, {"ENGX4140B"}},
        {71, "ENGX4140B", nullptr, 2, Offer::S1, {"ENGX4140A"}, {}, {}},
        {72, "ENGX4150", nullptr, 4, Offer::S1, {"[48 credit rule]"}, {"ENGX4130A", "ENGX4140A"}, {}},
        {73, "ENGX4160", nullptr, 2, Offer::S1S2, {"[48 credit rule]"}, {}, {}},
        // LOGQ: logic and formal methods
        {74, "LOGQ1110", nullptr, 2, Offer::S2, {"MAQV1170"}, {}, {}},
        {75, "LOGQ2110", nullptr, 2, Offer::S2, {"LOGQ1110"}, {}, {}},
        {76, "LOGQ3110", nullptr, 2, Offer::S1, {"LOGQ2110"}, {}, {}},
        {77, "LOGQ3120", nullptr, 2, Offer::S2, {"CALV2110"}, {}, {}},
        {78, "LOGQ3130", nullptr, 2, Offer::S2, {"LOGQ2110"}, {}, {}},
        {79, "LOGQ3140", nullptr, 2, Offer::S1S2, {"LOGQ2110, SFTQ2120"}, {}, {}},
        {80, "LOGQ4110", nullptr, 2, Offer::S1, {"LOGQ3110"}, {}, {}},
        {81, "LOGQ4120", nullptr, 2, Offer::S1, {"LOGQ3120"}, {}, {}},
        // MAQV: mathematics
        {82, "MAQV1110", nullptr, 2, Offer::Always, {}, {"MathsB"}, {}},
        {83, "MAQV1120", nullptr, 2, Offer::S1S2, {"MathsB", "MAQV1110"}, {"MathsC"}, {}},
        {84, "MAQV1130", nullptr, 2, Offer::S1S2, {}, {"MAQV1140"}, {}},
        {85, "MAQV1140", nullptr, 2, Offer::S1S2, {}, {"MAQV1130"}, {}},
        {86, "MAQV1150", nullptr, 2, Offer::S1, {"CSYV1110 / MAQV1130", "CSYV1110 / MAQV1140"}, {"MAQV1160"}, {}},
        {87, "MAQV1160", nullptr, 2, Offer::S2, {"MathsC", "MAQV1120"}, {"MAQV1150"}, {}},
        {88, "MAQV1170", nullptr, 2, Offer::Always, {"CSYV1110"}, {}, {}},
        {89, "MAQV2110", nullptr, 2, Offer::S1, {"MathsC", "MAQV1120"}, {}, {}},
        {90, "MAQV2120", nullptr, 2, Offer::Always,
         {"MAQV1130 / MAQV1150", "MAQV1130 / MAQV1160", "MAQV1140 / MAQV1150", "MAQV1140 / MAQV1160"},
         {}, {}},
        {91, "MAQV2130", nullptr, 2, Offer::S1S2,
         {"MAQV1170, MAQV1130 / MAQV1150", "MAQV1170, MAQV1130 / MAQV1160",
          "MAQV1170, MAQV1140 / MAQV1150", "MAQV1170, MAQV1140 / MAQV1160"},
         {}, {}},
        {92, "MAQV3110", nullptr, 2, Offer::S1,
         {"MAQV1130, MAQV1150", "MAQV1130, MAQV1160", "MAQV1140, MAQV1150", "MAQV1140, MAQV1160"},
         {}, {}},
        {93, "MAQV3120", nullptr, 2, Offer::S2,
         {"MAQV1130, MAQV1150", "MAQV1130, MAQV1160", "MAQV1140, MAQV1150", "MAQV1140, MAQV1160"},
         {}, {}},
        {94, "MAQV3130", nullptr, 2, Offer::S1, {"MAQV2110, MAQV1130", "MAQV2110, MAQV1140"}, {}, {}},
        {95, "MAQV3140", nullptr, 2, Offer::S1, {"MAQV2110"}, {}, {}},
        {96, "MAQV3150", nullptr, 2, Offer::Always, {"MAQV1170, MAQV2110, MAQV1130"}, {}, {}},
        {97, "MAQV3160", nullptr, 2, Offer::Always, {}, {}, {}},
        // NRVQ: neuroscience
        {98, "NRVQ2110", nullptr, 2, Offer::S2, {"CSYV2120 / MAQV1130", "CSYV2120 / MAQV1140"}, {}, {}},
        {99, "NRVQ4110", nullptr, 2, Offer::Always, {}, {}, {}},
        // SFTQ: software practice
        {100, "SFTQ2110", nullptr, 2, Offer::S1, {}, {}, {}},
        {101, "SFTQ3110", nullptr, 2, Offer::S1, {"SFTQ2120, DSCR2120"}, {}, {}},
        {102, "SFTQ2120", nullptr, 2, Offer::S2, {"CSYV1110"}, {}, {}},
        // PHLQ: philosophy
        {103, "PHLQ3110", nullptr, 2, Offer::S2, {}, {}, {}},
        {104, "PHLQ2110", nullptr, 2, Offer::S1, {"LOGQ1110, CSYV1110"}, {}, {}},
        // AERV: aerospace studies
        {105, "AERV1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // BIOQ: biology
        {106, "BIOQ1110", nullptr, 2, Offer::S1S2, {"MathsB", "MAQV1110"}, {}, {}},
        {107, "BIOQ1120", nullptr, 2, Offer::Always, {}, {}, {}},
        {108, "BIOQ2110", nullptr, 2, Offer::S1, {"BIOQ1110"}, {}, {}},
        {109, "BIOQ3110", nullptr, 2, Offer::S1, {"BIOQ2110, CALV2110, BIOQ1110"}, {}, {}},
        // BOTQ: botany
        {110, "BOTQ1110", nullptr, 2, Offer::S1S2, {"Chemistry"}, {}, {}},
        {111, "BOTQ2110", nullptr, 2, Offer::S2, {"BOTQ1110, CSYV1110"}, {}, {}},
        {112, "BOTQ2120", nullptr, 2, Offer::Always, {"[prefix rule]"}, {}, {}},
        // BUSQ: business
        {113, "BUSQ1110", nullptr, 2, Offer::S1S2, {"MathsC", "MAQV1120"}, {}, {}},
        // CERV: ceramics and materials
        {114, "CERV1110", nullptr, 2, Offer::S1S2, {"ENGX1150", "Physics"}, {}, {}},
        {115, "CERV2110", nullptr, 2, Offer::S2, {"CERV1110, CGRF2110"}, {}, {}},
        // ECOV: economics
        {116, "ECOV1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // LYRC: music and lyric arts
        {117, "LYRC1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // MDVX: media studies
        {118, "MDVX1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // MUSQ: museum studies
        {119, "MUSQ1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // TELQ: telecommunications
        {120, "TELQ1110", nullptr, 2, Offer::Always, {}, {}, {}},
        // pre-university study, recognised only as prior study
        {121, "MathsB", nullptr, 0, Offer::Never, {}, {}, {}},
        {122, "MathsC", nullptr, 0, Offer::Never, {}, {}, {}},
        {123, "Chemistry", nullptr, 0, Offer::Never, {}, {}, {}},
        {124, "Physics", nullptr, 0, Offer::Never, {}, {}, {}},
        // free-elective placeholders: each credit group a chain, occurrence i after i-1
        {126, "Free Elective(#2)(6)", "Free Elective(#2)", 2, Offer::Always, {"Free Elective(#2)(5)"}, {}, {}},
        {127, "Free Elective(#2)(5)", "Free Elective(#2)", 2, Offer::Always, {"Free Elective(#2)(4)"}, {}, {}},
        {128, "Free Elective(#2)(4)", "Free Elective(#2)", 2, Offer::Always, {"Free Elective(#2)(3)"}, {}, {}},
        {129, "Free Elective(#2)(3)", "Free Elective(#2)", 2, Offer::Always, {"Free Elective(#2)(2)"}, {}, {}},
        {130, "Free Elective(#2)(2)", "Free Elective(#2)", 2, Offer::Always, {"Free Elective(#2)(1)"}, {}, {}},
        {131, "Free Elective(#2)(1)", "Free Elective(#2)", 2, Offer::Always, {""}, {}, {}},
        {132, "Free Elective(#4)(3)", "Free Elective(#4)", 4, Offer::Always, {"Free Elective(#4)(2)"}, {}, {}},
        {133, "Free Elective(#4)(2)", "Free Elective(#4)", 4, Offer::Always, {"Free Elective(#4)(1)"}, {}, {}},
        {134, "Free Elective(#4)(1)", "Free Elective(#4)", 4, Offer::Always, {""}, {}, {}},
        {135, "Free Elective(#6)(2)", "Free Elective(#6)", 6, Offer::Always, {"Free Elective(#6)(1)"}, {}, {}},
        {136, "Free Elective(#6)(1)", "Free Elective(#6)", 6, Offer::Always, {""}, {}, {}},
        {137, "Free Elective(#8)(1)", "Free Elective(#8)", 8, Offer::Always, {""}, {}, {}},
    };
    return *table;
}

bool offeredS1(const std::string& term, std::int64_t) { return term == "s1"; }
bool offeredS2(const std::string& term, std::int64_t) { return term == "s2"; }
bool offeredS1S2(const std::string& term, std::int64_t) { return term == "s1" || term == "s2"; }
bool offeredAlways(const std::string&, std::int64_t) { return true; }
bool offeredNever(const std::string&, std::int64_t) { return false; }

OfferTest offerTest(Offer o) {
    switch (o) {
        case Offer::S1: return offeredS1;
        case Offer::S2: return offeredS2;
        case Offer::S1S2: return offeredS1S2;
        case Offer::Always: return offeredAlways;
        case Offer::Never: return offeredNever;
    }
    return offeredNever;
}

constexpr int kFirst = 18;
constexpr int kLast = 137;
constexpr int kFreeElectiveSet = 125;

struct Catalogue {
    CourseArena arena;
    std::array<Course, kLast + 1> byNumber;  // empty handles where no record has the number
    std::unordered_map<std::string_view, Course> byKey;
    Courses inOrder;
};

const Catalogue& catalogue();

const Course& byKey(std::string_view key) {
    const auto& keys = catalogue().byKey;
    auto it = keys.find(key);
    if (it == keys.end()) throw Fatal("no course record " + std::string(key) + " in the built-in catalogue");
    return it->second;
}

Courses resolve(const std::vector<const char*>& keys) {
    Courses out;
    out.reserve(keys.size());
    for (const char* k : keys) out.push_back(byKey(k));
    return out;
}

Lazy<Courses> lazyCourses(const std::vector<const char*>* keys) {
    if (keys->empty()) return Lazy<Courses>(Courses{});
    return Lazy<Courses>(Lazy<Courses>::Thunk([keys] { return resolve(*keys); }));
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// The items of a comma-separated list of keys and rule names.
std::vector<PCitem> items(std::string_view list) {
    std::vector<PCitem> out;
    while (!trimmed(list).empty()) {
        std::size_t comma = list.find(',');
        std::string_view one = trimmed(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (one == kPrefixRule) out.push_back(CreditRuled(vekRule_3()));
        else if (one == kRule48) out.push_back(CreditRuled(creditRule48()));
        else out.push_back(Named(byKey(one)));
    }
    return out;
}

PC clause(std::string_view text) {
    std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return PC{items(text), {}};
    return PC{items(text.substr(0, slash)), items(text.substr(slash + 1))};
}

Lazy<std::vector<PC>> lazyClauses(const std::vector<const char*>* clauses) {
    if (clauses->empty()) return Lazy<std::vector<PC>>(std::vector<PC>{});
    return Lazy<std::vector<PC>>(Lazy<std::vector<PC>>::Thunk([clauses] {
        std::vector<PC> out;
        out.reserve(clauses->size());
        for (const char* c : *clauses) out.push_back(clause(c));
        return out;
    }));
}

const Catalogue& catalogue() {
    static const Catalogue* cat = [] {
        auto* c = new Catalogue;
        for (const Row& r : rows()) {
            CourseRec rec;
            rec.kind = CourseKind::Course;
            rec.nameof = r.key;
            rec.dispname = r.disp ? r.disp : r.key;
            rec.credit = r.credit;
            rec.incs = lazyCourses(&r.incs);
            rec.pcs = lazyClauses(&r.pcs);
            rec.cterms = offerTest(r.offer);
            rec.nexts = lazyCourses(&r.nexts);
            rec.nevers = Lazy<Courses>(Courses{});
            Course h = c->arena.add(std::move(rec));
            c->byNumber[static_cast<std::size_t>(r.num)] = h;
            c->byKey.emplace(r.key, h);
            c->inOrder.push_back(h);
        }
        return c;
    }();
    return *cat;
}

}  // namespace

const Course& vekCourse(int n) {
    const Catalogue& c = catalogue();
    if (n < kFirst || n > kLast || n == kFreeElectiveSet || !c.byNumber[static_cast<std::size_t>(n)])
        throw Fatal("no course record " + std::to_string(n) + " in vekCourse");
    return c.byNumber[static_cast<std::size_t>(n)];
}

const Courses& vekCourses() { return catalogue().inOrder; }

}  // namespace vt
