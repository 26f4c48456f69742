/*
 * Asks the user on the console which configuration to use, or builds one from their answers.
 * schemadialog turns one answer into the default, a named configuration or, through getpriors, an
 * ad-hoc one assembled from three rounds of questions. Every question goes through dialogLine, so
 * end of input leaves any depth of the dialog as an EndOfInput exception, and the answers gathered
 * so far are lost. No state is kept between calls.
 */
#include "configuration/dialogs.h"

#include <algorithm>

#include "configuration/listops.h"

namespace vt {

EndOfInput::EndOfInput() : IoFailure("standard input: reading a line: end of input") {}

std::string dialogLine(Input& in, std::ostream& out, const std::string& question) {
    for (;;) {
        out << question << std::flush;
        try {
            auto line = in.readLine();
            // Passes straight through the handler below, which catches only OverlongLine;
            // otherwise the loop would keep asking a stream that has ended.
            if (!line) throw EndOfInput();
            return std::move(*line);
        } catch (const OverlongLine&) {
            out << kOverlongRefusal << "\n";
        }
    }
}

std::pair<GotSchema, std::optional<SchemaDef>> schemadialog(const HP& hp, const Symtree& table,
                                                            const std::optional<std::string>& defname,
                                                            const std::vector<SchemaDef>& schemas, Input& in,
                                                            std::ostream& out) {
    for (;;) {
        const std::string question =
            defname ? "\nChoose a Study Plan Configuration (newline for default \"" + *defname +
                          "\"; enter name of other schema to use; space for no schema;  CTRL-C to abort)? "
                    : std::string("\nNo Default Study Plan Configuration defined for this program\n"
                                  "Choose another Study Plan Configuration (enter name of configuration to use; "
                                  "space for no configuration;  CTRL-C to abort)? ");
        std::string answer = dialogLine(in, out, question);
        if (answer.empty()) {
            // Without a default an empty line chooses nothing, so the question is put again.
            if (!defname) continue;
            auto s = lookschema(*defname, schemas);
            if (!s) throw Fatal("can't find default configuration: " + *defname);
            return {GotSchema::ok(), std::move(s)};
        }
        // Only the first character counts: " abc" also starts the dialog, and the rest of the line
        // is ignored.
        if (answer[0] == ' ') return {GotSchema::ok(), getpriors(hp, table, in, out)};
        // Needed only once a name has been typed; the default and the blank answer work without
        // the list.
        if (!hp.exclusives) throw Fatal("exclusives hp Nothing in schemadialog");
        const auto& ex = *hp.exclusives;
        // The match is exact. An unlisted name goes back to the caller as an error value instead
        // of being asked again, while a listed name with no configuration behind it is Fatal
        // below.
        if (std::find(ex.begin(), ex.end(), answer) == ex.end())
            return {GotSchema::err("unknown Configuration \"" + answer + "\""), std::nullopt};
        auto s = lookschema(answer, schemas);
        if (!s) throw Fatal("can't find configuration \"" + answer + "\" in schemadialog");
        return {GotSchema::ok(), std::move(s)};
    }
}

SchemaDef getpriors(const HP& hp, const Symtree& table, Input& in, std::ostream& out) {
    out << "\nSpecify any recognised \"pre-university\" prior study (maybe not with credit)\n";
    std::vector<std::string> pre = getpriorps(hp.preuniverse, {}, in, out);
    out << "\nSpecify any courses for which prior study is recognised for credit)\n";
    std::vector<std::string> credit = getpriorcs(table, in, out);
    out << "\nSpecify any courses which must appear in generated study plans)\n";
    std::vector<std::string> required = getswhrs(table, in, out);

    // sschname stays unset, which makes the result a root configuration.
    SchemaDef s;
    s.schpriors = std::move(pre);
    // Pre-university names come first, then credit names; a name given in both rounds is kept
    // twice.
    s.schpriors.insert(s.schpriors.end(), credit.begin(), credit.end());
    s.schsomewhere = std::move(required);
    // Tested after both prior lists are joined, so one required course with no priors already
    // yields "user-provided requirements".
    s.schname = s.schpriors.empty() && s.schsomewhere.empty() ? "no particular requirements"
                                                              : "user-provided requirements";
    return s;
}

std::vector<std::string> getpriorps(const Courses& entries, std::vector<std::string> accepted, Input& in,
                                    std::ostream& out) {
    for (const Course& c : entries) {
        std::string answer = dialogLine(
            in, out,
            "accept as prior study \"pre-university\" course named \"" + nameof(c) +
                "\" (newline or 'y' for yes, anything else for no): ");
        // Case matters and only the first character is read: "", "y" and "yes" accept, while "Y"
        // and " y" decline.
        if (answer.empty() || answer[0] == 'y') accepted.push_back(nameof(c));
    }
    return accepted;
}

namespace {

// Shared loop of getpriorcs and getswhrs. Names keep the order of entry, and one entered twice is
// stored twice.
std::vector<std::string> courseNames(const Symtree& table, Input& in, std::ostream& out, const char* prompt,
                                     const char* refusal) {
    std::vector<std::string> names;
    for (;;) {
        std::string answer = dialogLine(in, out, prompt);
        if (answer.empty()) return names;
        auto e = lkustx(answer, table);
        // The name must be in the table and be a course. The answer is moved only when accepted,
        // so the refusal can still print it.
        if (e && e->isCourse())
            names.push_back(std::move(answer));
        else
            out << refusal << answer << "\n";
    }
}

}  // namespace

std::vector<std::string> getpriorcs(const Symtree& table, Input& in, std::ostream& out) {
    return courseNames(table, in, out, "enter next course name equivalent to some prior study (newline to terminate): ",
                       "undefined course name in prior study - try again: ");
}

std::vector<std::string> getswhrs(const Symtree& table, Input& in, std::ostream& out) {
    return courseNames(table, in, out, "enter next course name required for study plans (newline to terminate): ",
                       "undefined course name in required study - try again: ");
}

}  // namespace vt
