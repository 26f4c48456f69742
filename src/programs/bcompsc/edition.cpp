// The edition's symbol table, parameters record and preset configurations.
#include <string>
#include <vector>

#include "catalogue/elements.h"
#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

// One insertion step: vekCourse fetches a Record and vekSetEntry a Set, so kind decides how num is
// read.
struct Insertion {
    enum Kind { Record, Set } kind;
    int num;  // the record number, or the set's binding number
};

// The order of insertion fixes the shape of the table and so the text of its listing: keys go in
// mostly falling order, which leaves a long left spine.
std::vector<Insertion> insertionOrder() {
    std::vector<Insertion> order;
    auto sets = [&](std::initializer_list<int> bs) {
        for (int b : bs) order.push_back({Insertion::Set, b});
    };
    auto recs = [&](std::initializer_list<int> ns) {
        for (int n : ns) order.push_back({Insertion::Record, n});
    };
    // Together the lists name bindings 4 to 17 and 125 as sets and the other numbers from 18 to
    // 137 as records, once each; vekCourse throws Fatal for 125.
    sets({13, 11, 9, 14, 5, 8, 12, 7});
    recs({120, 102, 101, 104, 124, 103, 100, 99, 122, 121, 119, 118});
    recs({98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 87, 88, 86, 85, 84, 83, 117, 82, 81, 80, 79, 78, 77});
    recs({76, 75, 74, 137, 136, 135, 134, 133, 132, 131, 130, 129, 128, 127, 126});
    sets({125});
    recs({73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 116, 57, 56, 55, 54, 53, 52, 51, 50,
          49, 48, 47, 46});
    recs({123, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 20, 19, 115, 114, 34, 33, 32, 31, 18});
    sets({17});
    recs({30, 29, 28, 27, 26, 25, 24, 23, 22, 21});
    sets({16});
    recs({113, 112, 111, 110, 109, 108, 107, 106});
    sets({15, 10});
    recs({105});
    sets({6, 4});
    return order;
}

}  // namespace

// Built on the first call and never freed, so references stay valid. Each insertion takes over the
// table left by the one before.
const Symtree& vekSymtab() {
    static const Symtree* table = [] {
        Symtree t = Nsym();
        for (const Insertion& i : insertionOrder())
            t = i.kind == Insertion::Record ? incst(vekCourse(i.num), std::move(t))
                                            : inpst(vekSetEntry(i.num), std::move(t));
        return new Symtree(std::move(t));
    }();
    return *table;
}

const Courses& vekUniverse() {
    static const Courses* u = [] {
        // Course 83 leads, then the members of set 6, then those of set 4, each group in catalogue
        // order; a course in both sets is pushed twice before nubCourses runs.
        Courses xs{vekCourse(83)};
        for (const Course& c : vekCourses())
            if (vekSet_6()(c)) xs.push_back(c);
        for (const Course& c : vekCourses())
            if (vekSet_4()(c)) xs.push_back(c);
        return new Courses(nubCourses(xs));
    }();
    return *u;
}

// Both entries are looked up in the finished symbol table under names read from course 83 and set
// 6, so a changed course key needs no edit here.
const std::vector<CourseOrSet>& vekPriorities() {
    static const std::vector<CourseOrSet>* p = [] {
        return new std::vector<CourseOrSet>{prelkust(SchName::name(vekCourse(83)->nameof), vekSymtab()),
                                            prelkust(SchName::name(vekSetEntry(6).name), vekSymtab())};
    }();
    return *p;
}

// The first call also builds the universe, the priorities and, through them, the symbol table.
// Nothing run on the way may call vekParams, since re-entering a static's initialisation is
// undefined.
const HP& vekParams() {
    static const HP* hp = [] {
        auto* p = new HP;
        p->valid = vekRule_mainrule();
        p->duration = std::nullopt;
        p->totalC = 48;
        auto limit = [](int binding, std::int64_t lower, std::int64_t upper) {
            SS s = vekSetEntry(binding);
            return SetLimit{s.name, s.pred, lower, upper};
        };
        // Set 5 has 24 as both bounds, so exactly 24; set 9 allows 6 to 8; set 8 has only a lower
        // bound, 12.
        p->setlims = {limit(5, 24, 24), limit(6, 2, 2), limit(9, 6, 8), limit(11, 6, 18), limit(12, 0, 12),
                      limit(7, 0, 20), limit(8, 12, kNoUpperLimit)};
        p->musthaves = vekMusthaves();
        // The 48 credits of totalC at 8 a term fill 6 terms, three rounds of s1 and s2.
        p->creditPerSem = 8;
        p->minCPS = 6;
        p->threshold = 6;
        p->creditDelta = 2;
        p->mutexsets = {vekSet_125()};
        for (int n : {121, 122, 123, 124}) p->preuniverse.push_back(vekCourse(n));
        p->universe = vekUniverse();
        p->semseq = {"s1", "s2"};
        p->semstart = "s1";
        p->syfrom = When{"s1", 2020};
        p->syuntil = std::nullopt;
        p->priorities = vekPriorities();
        p->partitions = {};
        p->printname = vekPrintname;
        p->ctxpre = "#";
        p->ctxpost = "";
        // Spelled like the first schname in vekSchemata; the course key differs in case, MathsB.
        p->defschname = std::string("mathsB");
        p->exclusives = std::nullopt;
        return p;
    }();
    return *hp;
}

// An sschname refers to another entry by name: CS to mathsBC, and that to mathsB. The vector is
// sized for four and indexing is unchecked, so a fifth entry needs a larger size.
const std::vector<SchemaDef>& vekSchemata() {
    static const std::vector<SchemaDef>* s = [] {
        auto* v = new std::vector<SchemaDef>(4);
        (*v)[0].schname = "mathsB";
        (*v)[0].schpriors = {"MathsB"};
        (*v)[1].schname = "mathsBonly";
        (*v)[1].sschname = "mathsB";
        (*v)[1].schsomewhere = {vekCourse(83)->nameof};
        (*v)[2].schname = "mathsBC";
        (*v)[2].sschname = "mathsB";
        (*v)[2].schpriors = {"MathsC"};
        (*v)[3].schname = "CS";
        (*v)[3].sschname = "mathsBC";
        return v;
    }();
    return *s;
}

}  // namespace vt
