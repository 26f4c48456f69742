/*
 * Turns study plans into text, either as one line per term with its credit total or as a dump of a
 * whole plan tree. The term listing is put together in memory and reaches the stream in one write,
 * followed by a flush. The tree dump writes straight to its stream and keeps its own stack, so a
 * deep tree does not deepen the C++ call stack.
 */
#include "navigator/listing.h"

#include "catalogue/helpers.h"
#include "core/checked.h"
#include "catalogue/text.h"
#include "platform/console.h"

namespace vt {

void osemsx(const HP& hp, std::ostream& out, const Seq<When>& terms, const std::vector<Courses>& plan,
            bool suspended) {
    // The caller must supply at least one term for each course list, since the head is taken
    // without an emptiness test.
    Seq<When> t = terms;
    for (const Courses& cs : plan) {
        const When& w = t.head();
        out << w.wyr << "/" << w.wsm << ": ";
        std::int64_t credit = 0;
        for (const Course& c : cs) {
            out << showCourse(c) << " ";
            credit = checkedAdd(credit, ocredit(c), "osemsx");
        }
        out << "= " << outCred(hp, credit) << "\n";
        t = t.tail();
    }
    if (suspended) out << "SUSPENDED\n";
}

void osems(const HP& hp, std::ostream& out, const Seq<When>& terms, const std::vector<Courses>& plan, bool suspended) {
    writeWhole(out, [&](std::ostream& text) {
        text << "\n";
        osemsx(hp, text, terms, plan, suspended);
    });
    out.flush();
}

namespace {

std::string termLine(const Courses& cs) {
    std::string s = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) s += ",";
        s += showCourse(cs[i]);
    }
    return s + "]";
}

void leafHead(std::ostream& out, const std::vector<Courses>& above, const OptionSet& opts) {
    if (opts(Options::Windows)) clearScreen(out);
    for (const Courses& cs : above) out << termLine(cs) << "\n";
}

}  // namespace

void dplanc(std::ostream& out, bool filter, const std::vector<Courses>& above, OptionSet opts, const Plant& node) {
    // Depth first without recursion: a stack of the children lists still to walk.
    struct Frame {
        Plants rest;
    };
    std::vector<Courses> path = above;
    // The path and the stack grow and shrink together: the path holds the lists of above plus one
    // for each frame. For a node A with two end-node children, A is pushed once, both leaves print
    // under it, and only then are A and its emptied frame popped.
    std::vector<Frame> stack;
    Plant cur = node;
    for (;;) {
        switch (cur.kind()) {
            case PlantKind::Plant:
                // A Plant the filter rejects pushes nothing, so its whole subtree is passed over
                // and the walk goes on with its next sibling.
                if (!filter || pflag(cur)) {
                    path.push_back(pcourses(cur));
                    stack.push_back(Frame{pkids(cur)});
                }
                break;
            case PlantKind::EndPlant:
                leafHead(out, path, opts);
                out << "Elective " << showSetTriples(esets(cur)) << "\n\n";
                break;
            case PlantKind::BadPlant:
                leafHead(out, path, opts);
                out << "BadPlant " << reason(cur) << "\n\n";
                break;
            case PlantKind::SPlant:
                if (opts(Options::Windows)) clearScreen(out);
                out << "SUSPENDED node\n\n";
                break;
        }
        // The next node: the first of the innermost list that still has one.
        for (;;) {
            if (stack.empty()) return;
            Frame& f = stack.back();
            if (!f.rest.isEmpty()) {
                cur = f.rest.head();
                f.rest = Plants(f.rest.tail());
                break;
            }
            stack.pop_back();
            path.pop_back();
        }
    }
}

}  // namespace vt
