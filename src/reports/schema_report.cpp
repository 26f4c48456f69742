/*
 * Describes one configuration as text, written straight to the stream. dschema calls the section
 * writers in report order, and each gets just the part of the record it needs. The sections share
 * no state, so prior-study credit is added up separately in dsprior and dschpriortotal. Names are
 * resolved through the symbol table, and the options decide whether hidden sets and the power-user
 * sections appear.
 */
#include "reports/schema_report.h"

#include "catalogue/elements.h"
#include "catalogue/helpers.h"
#include "catalogue/text.h"
#include "configuration/blocks.h"
#include "configuration/listops.h"
#include "core/checked.h"
#include "planner/setcredit.h"

namespace vt {

void dschema(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table, const SchemaDef& s,
             const std::optional<std::string>& /*defname: names the default superschema, which no record can
                                                   refer to without naming it*/) {
    dshead(out, s);
    dsextends(out, opts, s);
    dsprior(out, hp, table, s.schpriors);
    dsblock(out, hp, opts, table, s.schblocks);
    dschpriortotal(out, hp, table, s.schpriors, s.schblocks);
    dschpriorsets(out, hp, opts, table, s.schpriors, s.schblocks);
    dschcourses(out, s.schcourses);
    dschtotals(out, hp, opts, table, s.schtotals);
    dschlists(out, opts, table, s.schsomewhere, s.schnowhere, s.schpriority);
}

void writeSchemaReport(std::ostream& out, const SchemaReport& r) {
    dschema(out, r.hp, r.opts, r.table, r.schema, r.defname);
}

std::function<void(std::ostream&)> schemaReportWriter(SchemaReport report) {
    // The report is moved into the closure, which owns it from then on. The caller's object need
    // not outlive the writer, and calling the writer leaves the stored report unchanged.
    return [r = std::move(report)](std::ostream& out) { writeSchemaReport(out, r); };
}

void dshead(std::ostream& out, const SchemaDef& s) { out << "Configuration ... " << s.schname << "\n"; }

void dsextends(std::ostream& out, const OptionSet& opts, const SchemaDef& s) {
    if (!opts(Options::PowerUser)) return;
    out << "Extends ... " << (s.sschname ? ndn(*s.sschname) : std::string("(none)")) << "\n";
}

void dsprior(std::ostream& out, const HP& hp, const Symtree& table, const std::vector<std::string>& priors) {
    out << "Itemised Prior Study ... ";
    if (priors.empty()) out << "[(no prior study)] ";
    for (const std::string& n : priors) out << "[" << n << "] ";
    // The names and this opening text go out before any credit is looked up, so a look-up that
    // stops the run leaves the line begun but without its total.
    out << "= " << hp.ctxpre;
    std::int64_t total = 0;
    // Credits are summed in the integer type and formatted once at the end: priors of 10 and 20
    // give a single 30 between ctxpre and ctxpost.
    for (const std::string& n : priors) total = checkedAdd(total, credit(lkustc(n, table)), "dsprior");
    out << showInt(total) << hp.ctxpost << "\n";
}

void dsblock(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
             const std::vector<SchemaBlock>& blocks) {
    out << "Block Credit ...";
    if (blocks.empty()) out << " (none)";
    for (const SchemaBlock& b : blocks) {
        // The set is looked up even for a block that is then skipped, because its entry tells
        // whether it is public.
        SS set = lkustss(b.blkname, table);
        if (!set.pub && !opts(Options::PowerUser)) continue;
        out << "\n... for " << b.blkname;
        if (!b.blkbasis.empty()) {
            out << " from: ";
            for (std::size_t i = 0; i < b.blkbasis.size(); ++i) out << (i ? ", " : "") << b.blkbasis[i];
        }
        out << " = " << outCred(hp, b.blkcredit);
    }
    out << "\n";
}

void dschpriortotal(std::ostream& out, const HP& hp, const Symtree& table, const std::vector<std::string>& priors,
                    const std::vector<SchemaBlock>& blocks) {
    out << "Total Credit for Prior Study = " << hp.ctxpre;
    std::int64_t total = 0;
    for (const std::string& n : priors) total = checkedAdd(total, credit(lkustc(n, table)), "dschpriortotal");
    // Block credit is added to that of the itemised courses, so courses worth 30 and a block of 20
    // give 50. Blocks on hidden sets count as well, and the total can therefore exceed what the
    // visible lines add up to.
    for (const SchemaBlock& b : blocks) total = checkedAdd(total, b.blkcredit, "dschpriortotal");
    out << showInt(total) << hp.ctxpost << "\n";
}

void dschpriorsets(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
                   const std::vector<std::string>& priors, const std::vector<SchemaBlock>& blocks) {
    Courses entries;
    entries.reserve(priors.size() + blocks.size());
    for (const std::string& n : priors) entries.push_back(lkustc(n, table));
    // Each block is turned into a course entry, so that outsets can take itemised courses and
    // blocks in one list.
    for (const SchemaBlock& b : blocks) entries.push_back(mkblockc(table, b));
    const bool power = opts(Options::PowerUser);
    bool header = false;
    for (const SetTriple& t : outsets(opts, table, entries)) {
        // A set with neither credit nor names is dropped outside power-user mode. Either one is
        // enough to keep it, so a set with credit 0 and one name is still shown.
        if (!(t.credit > 0 || !t.names.empty() || power)) continue;
        // The heading waits for the first set that passes the filter; when none does, the section
        // writes nothing.
        if (!header) out << "from course/unit sets:\n";
        header = true;
        out << "... " << t.name << ": " << outCred(hp, t.credit) << " ";
        showstrlist(out, table, t.names);
        out << "\n";
    }
}

void dschcourses(std::ostream& out, const std::vector<std::vector<SchName>>& courses) {
    out << "Prescribed Study by Semester/Term:";
    if (courses.empty()) out << " (none)";
    std::size_t k = 0;
    for (const auto& period : courses) {
        // Periods are numbered from 1 by position. An empty period still gets its line, so later
        // periods keep their numbers.
        out << "\n... study period " << ++k << "- courses - ";
        for (const SchName& e : period) {
            // Names get square brackets and other elements angle brackets, as in schnametext, but
            // no table look-up is made here.
            if (e.isName())
                out << "[" << e.text << "] ";
            else
                out << "<" << e.text << "> ";
        }
    }
    out << "\n";
}

void dschtotals(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table,
                const std::vector<SchemaTotal>& totals) {
    if (!opts(Options::PowerUser) && !opts(Options::InfoOnly)) return;
    out << "Credit Limits for Sets (further to any underlying this Instance):";
    bool any = false;
    // The call must stay on the left of the ||. With the operands swapped, short-circuiting would
    // skip the remaining limits after the first one that wrote a line.
    for (const SchemaTotal& t : totals) any = dschtotal(out, hp, opts, table, t) || any;
    if (!any) out << " (none)";
    out << "\n";
}

bool dschtotal(std::ostream& out, const HP& hp, const OptionSet& opts, const Symtree& table, const SchemaTotal& t) {
    SS set = lkustss(t.totset, table);
    if (!set.pub && !opts(Options::PowerUser)) return false;
    const SetLimit* program = nullptr;
    // The first program limit with this set's name is used; program stays null when there is none.
    for (const SetLimit& l : hp.setlims)
        if (l.limname == t.totset) {
            program = &l;
            break;
        }
    // Only a limit stricter than the program's own is shown. With program limits of 20 to 60, a
    // total of 30 to 60 prints just the lower one, and 20 to 60 prints nothing because equal
    // values do not count. Without a program limit, the lower value is shown whatever it is, and
    // the upper one whenever it is given.
    const bool lower = !program || t.totatleast > program->limlower;
    const bool upper = t.totatmost && (!program || *t.totatmost < program->limupper);
    if (!lower && !upper) return false;
    out << "\n... for set " << t.totset << ": ";
    if (lower) out << "lower = " << outCred(hp, t.totatleast);
    if (lower && upper) out << "; ";
    if (upper) out << "upper = " << outCred(hp, *t.totatmost);
    return true;
}

void dschlists(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<std::string>& somewhere,
               const std::vector<SchName>& nowhere, const std::vector<SchName>& priority) {
    dschsomewhere(out, somewhere);
    dschnowhere(out, opts, table, nowhere);
    dschpriority(out, opts, table, priority);
}

void dschsomewhere(std::ostream& out, const std::vector<std::string>& somewhere) {
    out << "Additional Course/units to be found somewhere in generated plans ... ";
    if (somewhere.empty()) {
        out << "(none)\n";
        return;
    }
    for (const std::string& n : somewhere) out << "[" << n << "] ";
    out << "\n";
}

namespace {

// Each element's item text written as soon as it is known; " (none)" when there was none.
void itemTexts(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<SchName>& elements) {
    bool any = false;
    for (const SchName& e : elements) {
        // An element without text is a hidden set. It does not set the flag, so a list of nothing
        // but hidden sets reads " (none)", the same as an empty list.
        if (auto text = schnametext(opts, table, e)) {
            out << *text << " ";
            any = true;
        }
    }
    if (!any) out << " (none)";
    out << "\n";
}

}  // namespace

void dschnowhere(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<SchName>& nowhere) {
    out << "Course/units or sets to be found nowhere in generated plans ...";
    itemTexts(out, opts, table, nowhere);
}

void dschpriority(std::ostream& out, const OptionSet& opts, const Symtree& table, const std::vector<SchName>& priority) {
    if (!opts(Options::PowerUser)) return;
    out << "Additional Course/units or sets to be prioritised in generated plans ... ";
    itemTexts(out, opts, table, priority);
}

std::optional<std::string> schnametext(const OptionSet& opts, const Symtree& table, const SchName& e) {
    // A pattern is not the name of an entry, so it returns before the look-up.
    if (!e.isName()) return "<" + e.text + ">";
    Entry found = prelkustall(e.text, table);
    if (found.isCourse()) return "[" + e.text + "]";
    // The course case has already returned, so the entry is read as a set from here on.
    if (found.set().pub || opts(Options::PowerUser)) return e.text;
    return std::nullopt;
}

std::vector<std::string> schnametexts(const OptionSet& opts, const Symtree& table, const std::vector<SchName>& elements) {
    std::vector<std::string> out;
    for (const SchName& e : elements)
        if (auto t = schnametext(opts, table, e)) out.push_back(std::move(*t));
    return out;
}

}  // namespace vt
