// The end node: the EndPlant of a complete plan that needs no study term, alone at the top.
// Nothing lies below, above or beside it, so every move reports its edge and shows it again.
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/helpers.h"
#include "catalogue/symtab.h"
#include "navigator/nodes.h"
#include "navigator/reportfile.h"

namespace vt {

namespace {

void endLine(const NodeCtx& c) {
    const Plant& n = c.pos.node;
    c.out() << "End: " << ecredit(n) << " " << showSetTriples(esets(n)) << "\n\n";
}

// The edges of the moves.
constexpr char kBottom[] = "below ... NO MORE - that was the bottom - redisplaying ...";
constexpr char kStart[] = "before ... NO MORE - that was the start - redisplaying ...";
constexpr char kEnd[] = "after ... NO MORE - that was the end - redisplaying ...";
constexpr char kTop[] = "above ... NO MORE - that was the top - redisplaying ...";

Step redisplay(const NodeCtx& c, const Carry& carry) {
    c.out() << "redisplaying ...";
    endLine(c);
    return promptWith(carry);
}

Step count(const NodeCtx& c, const Carry& carry) {
    if (!c.debug()) return ehNoCommand(c, carry);
    c.out() << "Number of (V)Plants: ... 1\n";
    return promptWith(carry);
}

Step print(const NodeCtx& c, const Carry& carry) {
    PrintFile pf = gethandle(c.w.cfgtext, carry.pfile, c.out(), *c.w.in);
    c.out() << "printing plan to " << pf.openState().name << " ...";
    // The section header and the totals are one record, made apart and written whole: a write
    // that fails takes all of it out again instead of leaving a header without its plan.
    std::ostringstream record;
    const Plant& n = c.pos.node;
    writeSectionHeader(record, c.w.cfgtext);
    writeTotals(c, record, eflag(n) ? "\nComplete: " : "Invalid: ", n);
    record << "\n";
    std::ostream& file = *pf.openState().file;
    file << record.str();
    file.flush();  // "done" only once the record is in the file
    c.out() << "... done\n";
    return enterAt(c.pos, Carry{pf, carry.srchdef});
}

}  // namespace

void writeTotals(const NodeCtx& c, std::ostream& out, const char* lead, const Plant& end) {
    const HP& hp = *c.w.hp;
    out << lead << outCred(hp, ecredit(end)) << " total (incl. any prior study)\n";
    const SetTriples& sets = esets(end);
    if (sets.empty()) return;
    out << "from course/unit sets:\n";
    for (const SetTriple& t : sets) {
        // Plans that were never validated (debug browsing) carry an empty name for a member list
        // they did not work out: it names nothing, so it is left out.
        std::vector<std::string> names;
        for (const std::string& n : t.names)
            if (!n.empty()) names.push_back(n);
        out << "... " << t.name << ": " << outCred(hp, t.credit) << " " << showstrlist(c.w.symtab, names) << "\n";
    }
}

Step endDisplay(const NodeCtx& c, const Carry& carry) {
    c.out() << "\n";
    if (!c.w.valonly) {
        endLine(c);
        return promptWith(carry);
    }
    if (!eflag(c.pos.node)) return returnWith(Plants(), DPX::Dok, carry);
    writeTotals(c, c.out(), "\nComplete: ", c.pos.node);
    return promptWith(carry);
}

Command endCommand(char key) {
    switch (key) {
        case '2': return againWith<kBottom>;
        case '4': return againWith<kStart>;
        case '5': return redisplay;
        case '6': return againWith<kEnd>;
        case '8': return againWith<kTop>;
        case 'c': return count;
        case 'f': return print;
        case 'h': return cmdHelp;
        case 'k': return cmdKill;
        case 'q': return cmdQuit;
        case 's': return cmdShowConfig;
        default: return nullptr;
    }
}

// Every key clears the screen here, between two marks.
void endLeadIn(const NodeCtx& c, char) {
    c.out() << "... ";
    if (c.windows()) clearScreen(c.out());
    c.out() << "... ";
    c.out().flush();
}

}  // namespace vt
