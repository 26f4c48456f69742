// The catalogue of the built-in degree program: 103 institution courses, four pre-university
// entries and twelve free-elective placeholders.
//
// Records refer to one another (requisites, incompatibilities, follow-ons), often in cycles, so
// the table names them by record number and every such field is a lazy value resolved through
// the record table when first read. The records live in an arena that is never freed: handles to
// them stay valid for the whole process.
#include <array>
#include <vector>

#include "catalogue/course.h"
#include "core/failure.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

enum class Offer { S1, S2, S1S2, Always, Never };

// Item codes for the two credit rules that clauses use; every other item is a record number.
constexpr int kRule3 = -3;
constexpr int kRule48 = -48;

struct Clause {
    std::vector<int> pre = {};   // to be completed before the term
    std::vector<int> comp = {};  // completed before or taken in the same term
};

struct Row {
    int num;
    const char* key;
    const char* disp;  // nullptr: the key
    std::int64_t credit;
    Offer offer;
    std::vector<Clause> pcs;
    std::vector<int> incs;
    std::vector<int> nexts;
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
// could never be met there. The one exception
// is the bridging course, whose alternatives (MathsB, or MathsB's own bridging course) are not
// plannable at all and count only as prior study.
const std::vector<Row>& rows() {
    static const std::vector<Row>* table = new std::vector<Row>{
        // CGRF: computer graphics
        {18, "CGRF2110", nullptr, 2, Offer::S1S2, {{{122}}, {{83}}}, {}, {}},
        {19, "CGRF3110", nullptr, 2, Offer::S2, {{{18}}}, {}, {}},
        {20, "CGRF3120", nullptr, 2, Offer::S2, {{{18, 84}}, {{18, 85}}}, {}, {}},
        // CALV: computing: algorithms, languages and verification
        {21, "CALV2110", nullptr, 2, Offer::S2, {{{35}}}, {}, {}},
        {22, "CALV3110", nullptr, 2, Offer::S1, {{{21}}}, {}, {}},
        {23, "CALV3120", nullptr, 2, Offer::S1, {{{21}}}, {}, {}},
        {24, "CALV3130", nullptr, 2, Offer::S1, {{{21, 38}}}, {}, {}},
        {25, "CALV3140", nullptr, 2, Offer::S1, {{{21, 36, 38}}}, {}, {}},
        {26, "CALV3150", nullptr, 2, Offer::S1, {{{36}}}, {}, {}},
        {27, "CALV3160", nullptr, 2, Offer::S1, {{{84, 86}}, {{84, 87}}, {{85, 86}}, {{85, 87}}}, {53}, {}},
        {28, "CALV4110", nullptr, 2, Offer::S1, {{{25, 22, 23}}}, {}, {}},
        {29, "CALV4120", nullptr, 2, Offer::S2, {{{25, 36, 37}}}, {}, {}},
        {30, "CALV4130", nullptr, 2, Offer::S2, {{{25}}}, {}, {}},
        // CDAT: data management and analytics
        {31, "CDAT3110", nullptr, 2, Offer::S1, {{{50}}}, {}, {}},
        {32, "CDAT3120", nullptr, 2, Offer::S2, {{{37}}}, {}, {}},
        {33, "CDAT4110", nullptr, 2, Offer::S1, {{{31}}}, {}, {}},
        {34, "CDAT4120", nullptr, 2, Offer::S1, {{{31, 32}}}, {}, {}},
        // CSYV: computer systems and programming
        {35, "CSYV1110", nullptr, 2, Offer::Always, {}, {}, {}},
        {36, "CSYV2110", nullptr, 2, Offer::S2, {{{35}}}, {}, {}},
        {37, "CSYV2120", nullptr, 2, Offer::Always, {{{35, 36}}}, {}, {}},
        {38, "CSYV2130", nullptr, 2, Offer::S2, {{{35, 84}}, {{35, 85}}}, {}, {}},
        {39, "CSYV3110", nullptr, 2, Offer::S1, {{{37}}}, {}, {}},
        {40, "CSYV3120", nullptr, 2, Offer::Always, {{{}, {27}}, {{}, {53}}}, {}, {}},
        {41, "CSYV3130", nullptr, 2, Offer::S2, {{{38}}}, {}, {}},
        {42, "CSYV4110", nullptr, 2, Offer::S2, {{{39}}}, {}, {}},
        {43, "CSYV4120", nullptr, 2, Offer::S1, {{{41}}}, {}, {}},
        {44, "CSYV4130", nullptr, 2, Offer::S2, {{{39, 41}}}, {}, {}},
        // DSCR: discrete structures and computation
        {45, "DSCR1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        {46, "DSCR1120", nullptr, 2, Offer::S1, {}, {}, {}},
        {47, "DSCR1130", nullptr, 2, Offer::S1, {{{122}}, {{83}}}, {}, {}},
        {48, "DSCR1140", nullptr, 2, Offer::S2, {{{121}}, {{82}}}, {}, {}},
        {49, "DSCR1150", nullptr, 2, Offer::S2, {}, {}, {}},
        {50, "DSCR2110", nullptr, 2, Offer::Always, {{{122}}, {{83}}}, {}, {}},
        {51, "DSCR2120", nullptr, 2, Offer::Always, {{{50, 88}}, {{75, 88}}, {{50, 88}}, {{75, 88}}}, {}, {}},
        {52, "DSCR3110", nullptr, 2, Offer::S2, {{{84, 86}}, {{84, 87}}, {{85, 86}}, {{85, 87}}}, {}, {}},
        {53, "DSCR3120", nullptr, 2, Offer::S2, {{{50, 51}}, {{50, 75}}}, {}, {}},
        {54, "DSCR3130", nullptr, 2, Offer::S2, {{{21, 36}}, {{21, 37}}}, {}, {}},
        {55, "DSCR3140", nullptr, 4, Offer::S1, {{{50, 54}}}, {}, {}},
        {56, "DSCR4110", nullptr, 2, Offer::S2, {{{55}}}, {}, {}},
        // ENGX: engineering
        {57, "ENGX1110", nullptr, 2, Offer::Always, {}, {}, {}},
        {58, "ENGX1120", nullptr, 2, Offer::S1, {{{57}}}, {59}, {}},
        {59, "ENGX1130", nullptr, 4, Offer::S2, {}, {58, 57}, {}},
        {60, "ENGX1140", nullptr, 2, Offer::S2, {}, {}, {}},
        {61, "ENGX1150", nullptr, 2, Offer::Always, {}, {124, 114}, {}},
        {62, "ENGX1160", nullptr, 2, Offer::S1S2, {{{121, 124}}, {{82, 124}}}, {}, {}},
        {63, "ENGX2110", nullptr, 2, Offer::S1, {{{35}}}, {}, {}},
        {64, "ENGX2120", nullptr, 2, Offer::S1, {{{60, 58}}, {{60, 59}}}, {}, {}},
        {65, "ENGX2130", nullptr, 2, Offer::S2, {{{}, {63}}}, {}, {}},
        {66, "ENGX4110", nullptr, 2, Offer::S1, {{{64}, {67, 73}}, {{65}, {67, 73}}}, {}, {}},
        {67, "ENGX4120", nullptr, 2, Offer::S2, {{{64}}}, {}, {}},
        {68, "ENGX4130A", nullptr, 2, Offer::S1, {{{kRule48}}}, {70, 72}, {69}},
        {69, "ENGX4130B", nullptr, 2, Offer::S2, {{{68}}}, {}, {}},
        {70, "ENGX4140A", nullptr, 2, Offer::S2, {{{kRule48}}}, {68, 72}, {71}},
        {71, "ENGX4140B", nullptr, 2, Offer::S1, {{{70}}}, {}, {}},
        {72, "ENGX4150", nullptr, 4, Offer::S1, {{{kRule48}}}, {68, 70}, {}},
        {73, "ENGX4160", nullptr, 2, Offer::S1S2, {{{kRule48}}}, {}, {}},
        // LOGQ: logic and formal methods
        {74, "LOGQ1110", nullptr, 2, Offer::S2, {{{88}}}, {}, {}},
        {75, "LOGQ2110", nullptr, 2, Offer::S2, {{{74}}}, {}, {}},
        {76, "LOGQ3110", nullptr, 2, Offer::S1, {{{75}}}, {}, {}},
        {77, "LOGQ3120", nullptr, 2, Offer::S2, {{{21}}}, {}, {}},
        {78, "LOGQ3130", nullptr, 2, Offer::S2, {{{75}}}, {}, {}},
        {79, "LOGQ3140", nullptr, 2, Offer::S1S2, {{{75, 102}}}, {}, {}},
        {80, "LOGQ4110", nullptr, 2, Offer::S1, {{{76}}}, {}, {}},
        {81, "LOGQ4120", nullptr, 2, Offer::S1, {{{77}}}, {}, {}},
        // MAQV: mathematics
        {82, "MAQV1110", nullptr, 2, Offer::Always, {}, {121}, {}},
        {83, "MAQV1120", nullptr, 2, Offer::S1S2, {{{121}}, {{82}}}, {122}, {}},
        {84, "MAQV1130", nullptr, 2, Offer::S1S2, {}, {85}, {}},
        {85, "MAQV1140", nullptr, 2, Offer::S1S2, {}, {84}, {}},
        {86, "MAQV1150", nullptr, 2, Offer::S1, {{{35}, {84}}, {{35}, {85}}}, {87}, {}},
        {87, "MAQV1160", nullptr, 2, Offer::S2, {{{122}}, {{83}}}, {86}, {}},
        {88, "MAQV1170", nullptr, 2, Offer::Always, {{{35}}}, {}, {}},
        {89, "MAQV2110", nullptr, 2, Offer::S1, {{{122}}, {{83}}}, {}, {}},
        {90, "MAQV2120", nullptr, 2, Offer::Always, {{{84}, {86}}, {{84}, {87}}, {{85}, {86}}, {{85}, {87}}}, {}, {}},
        {91, "MAQV2130", nullptr, 2, Offer::S1S2, {{{88, 84}, {86}}, {{88, 84}, {87}}, {{88, 85}, {86}}, {{88, 85}, {87}}}, {}, {}},
        {92, "MAQV3110", nullptr, 2, Offer::S1, {{{84, 86}}, {{84, 87}}, {{85, 86}}, {{85, 87}}}, {}, {}},
        {93, "MAQV3120", nullptr, 2, Offer::S2, {{{84, 86}}, {{84, 87}}, {{85, 86}}, {{85, 87}}}, {}, {}},
        {94, "MAQV3130", nullptr, 2, Offer::S1, {{{89, 84}}, {{89, 85}}}, {}, {}},
        {95, "MAQV3140", nullptr, 2, Offer::S1, {{{89}}}, {}, {}},
        {96, "MAQV3150", nullptr, 2, Offer::Always, {{{88, 89, 84}}}, {}, {}},
        {97, "MAQV3160", nullptr, 2, Offer::Always, {}, {}, {}},
        // NRVQ: neuroscience
        {98, "NRVQ2110", nullptr, 2, Offer::S2, {{{37}, {84}}, {{37}, {85}}}, {}, {}},
        {99, "NRVQ4110", nullptr, 2, Offer::Always, {}, {}, {}},
        // SFTQ: software practice
        {100, "SFTQ2110", nullptr, 2, Offer::S1, {}, {}, {}},
        {101, "SFTQ3110", nullptr, 2, Offer::S1, {{{102, 51}}}, {}, {}},
        {102, "SFTQ2120", nullptr, 2, Offer::S2, {{{35}}}, {}, {}},
        // PHLQ: philosophy
        {103, "PHLQ3110", nullptr, 2, Offer::S2, {}, {}, {}},
        {104, "PHLQ2110", nullptr, 2, Offer::S1, {{{74, 35}}}, {}, {}},
        // AERV: aerospace studies
        {105, "AERV1110", nullptr, 2, Offer::S1S2, {}, {}, {}},
        // BIOQ: biology
        {106, "BIOQ1110", nullptr, 2, Offer::S1S2, {{{121}}, {{82}}}, {}, {}},
        {107, "BIOQ1120", nullptr, 2, Offer::Always, {}, {}, {}},
        {108, "BIOQ2110", nullptr, 2, Offer::S1, {{{106}}}, {}, {}},
        {109, "BIOQ3110", nullptr, 2, Offer::S1, {{{108, 21, 106}}}, {}, {}},
        // BOTQ: botany
        {110, "BOTQ1110", nullptr, 2, Offer::S1S2, {{{123}}}, {}, {}},
        {111, "BOTQ2110", nullptr, 2, Offer::S2, {{{110, 35}}}, {}, {}},
        {112, "BOTQ2120", nullptr, 2, Offer::Always, {{{kRule3}}}, {}, {}},
        // BUSQ: business
        {113, "BUSQ1110", nullptr, 2, Offer::S1S2, {{{122}}, {{83}}}, {}, {}},
        // CERV: ceramics and materials
        {114, "CERV1110", nullptr, 2, Offer::S1S2, {{{61}}, {{124}}}, {}, {}},
        {115, "CERV2110", nullptr, 2, Offer::S2, {{{114, 18}}}, {}, {}},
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
        {126, "Free Elective(#2)(6)", "Free Elective(#2)", 2, Offer::Always, {{{127}}}, {}, {}},
        {127, "Free Elective(#2)(5)", "Free Elective(#2)", 2, Offer::Always, {{{128}}}, {}, {}},
        {128, "Free Elective(#2)(4)", "Free Elective(#2)", 2, Offer::Always, {{{129}}}, {}, {}},
        {129, "Free Elective(#2)(3)", "Free Elective(#2)", 2, Offer::Always, {{{130}}}, {}, {}},
        {130, "Free Elective(#2)(2)", "Free Elective(#2)", 2, Offer::Always, {{{131}}}, {}, {}},
        {131, "Free Elective(#2)(1)", "Free Elective(#2)", 2, Offer::Always, {{{}}}, {}, {}},
        {132, "Free Elective(#4)(3)", "Free Elective(#4)", 4, Offer::Always, {{{133}}}, {}, {}},
        {133, "Free Elective(#4)(2)", "Free Elective(#4)", 4, Offer::Always, {{{134}}}, {}, {}},
        {134, "Free Elective(#4)(1)", "Free Elective(#4)", 4, Offer::Always, {{{}}}, {}, {}},
        {135, "Free Elective(#6)(2)", "Free Elective(#6)", 6, Offer::Always, {{{136}}}, {}, {}},
        {136, "Free Elective(#6)(1)", "Free Elective(#6)", 6, Offer::Always, {{{}}}, {}, {}},
        {137, "Free Elective(#8)(1)", "Free Elective(#8)", 8, Offer::Always, {{{}}}, {}, {}},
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

Courses resolve(const std::vector<int>& nums) {
    Courses out;
    out.reserve(nums.size());
    for (int n : nums) out.push_back(vekCourse(n));
    return out;
}

Lazy<Courses> lazyCourses(const std::vector<int>* nums) {
    if (nums->empty()) return Lazy<Courses>(Courses{});
    return Lazy<Courses>(Lazy<Courses>::Thunk([nums] { return resolve(*nums); }));
}

PCitem item(int code) {
    if (code == kRule3) return CreditRuled(vekRule_3());
    if (code == kRule48) return CreditRuled(creditRule48());
    return Named(vekCourse(code));
}

std::vector<PCitem> items(const std::vector<int>& codes) {
    std::vector<PCitem> out;
    out.reserve(codes.size());
    for (int c : codes) out.push_back(item(c));
    return out;
}

Lazy<std::vector<PC>> lazyClauses(const std::vector<Clause>* clauses) {
    if (clauses->empty()) return Lazy<std::vector<PC>>(std::vector<PC>{});
    return Lazy<std::vector<PC>>(Lazy<std::vector<PC>>::Thunk([clauses] {
        std::vector<PC> out;
        out.reserve(clauses->size());
        for (const Clause& c : *clauses) out.push_back(PC{items(c.pre), items(c.comp)});
        return out;
    }));
}

struct Catalogue {
    CourseArena arena;
    std::array<Course, kLast + 1> byNumber;  // empty handles where no record has the number
    Courses inOrder;
};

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
