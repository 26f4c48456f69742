#pragma once
// A planning run of one of the edition's preset configurations, prepared as the program prepares
// it: the presets combined, every one of them choosable, the preset chosen through the
// configuration dialog (inheritance resolved there), and the run's inputs built from that choice.
// Shared by the end-to-end tests and the benchmark.
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/printfile.h"
#include "configuration/combine.h"
#include "configuration/obtain.h"
#include "configuration/parser.h"
#include "configuration/planprep.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "platform/console.h"
#include "programs/bcompsc/edition.h"
#include "search/levelwalk.h"

namespace vt::presets {

inline const std::vector<std::string>& names() {
    static const std::vector<std::string> ns = {"mathsB", "mathsBonly", "mathsBC", "CS"};
    return ns;
}

// The pass's parameters record: the edition's record with every preset choosable.
inline HP passParams() {
    HP hp = vekParams();
    std::vector<std::string> visible;
    for (const SchemaDef& s : vekSchemata()) visible.push_back(s.schname);
    hp.exclusives = std::move(visible);
    return hp;
}

// The inputs of the planning run for the named configuration from the given start: a preset, or
// one of the configurations of a script (plain grammar) loaded beside the presets; under the
// given credit threshold, as the command line or the dialog sets it, when one is given. In power
// mode the script is read with the power-user grammar (set credit limits) and the run is a power
// user's, as the command line's -p makes it.
inline PlanRunInputs prepare(const std::string& name, When start, const std::string& script = "",
                             std::optional<std::int64_t> threshold = std::nullopt, bool power = false) {
    std::vector<SchemaDef> users;
    if (!script.empty()) users = power ? powerParse(script, 1, "script") : schemaParse(script, 1, "script");
    const OptionSet opts = power ? OptionSet{Options::PowerUser} : OptionSet{};
    auto combined = scomb(superok, vekSchemata(), users, vekParams().exclusives, false);
    if (combined.failed()) throw std::runtime_error("presets do not combine: " + combined.message());
    // The user's configurations are choosable after the presets, as the program lists them.
    HP pass = passParams();
    for (const SchemaDef& u : users) pass.exclusives->push_back(u.schname);
    if (threshold) pass.threshold = *threshold;
    ScriptedInput in(name + "\n");
    std::ostringstream out;
    Obtained got = getschema(pass, opts, vekSymtab(), pass.defschname, combined.value(), in, out);
    if (got.got.kind != GotSchema::GotOK || !got.schema) throw std::runtime_error("no choice of " + name + out.str());
    return planrunInputs(vekSymtab(), opts, pass, std::move(start), PrintFile::unopened("plans"), *got.schema,
                         "");
}

// What the planning run handed over: its outcome, its output and the forest it presented.
struct Handed {
    DPX outcome = DPX::Dok;
    bool presented = false;
    Plants forest;
    std::string output;
};

inline Handed run(PlanRunInputs inputs) {
    std::ostringstream out, err;
    ScriptedInput in("");
    auto seen = std::make_shared<Handed>();
    Dplants nav = [seen](bool, HPRef, const Symtree&, OptionSet, const Courses&, Seq<When>, Plants forest,
                         const std::string&, PrintFile pf) -> std::pair<DPX, PrintFile> {
        seen->presented = true;
        seen->forest = std::move(forest);
        return {DPX::Dok, pf};
    };
    Dplanc listing = [](std::ostream&, bool, const std::vector<Courses>&, OptionSet, const Plant&) {};
    RunConsole console{out, err, in, nav, listing, tabledSearch()};
    seen->outcome = runPlanning(std::move(inputs), console).first;
    seen->output = out.str() + err.str();
    return *seen;
}

// The first node of a level that the navigator would show: an end node, or a plan node whose
// flag says that a valid plan continues from it.
inline const Plant* firstFlagged(const Plants& level) {
    for (Plants s = level; !s.isEmpty(); s = s.tail()) {
        const Plant& p = s.head();
        if (isEndPlant(p) || (isPlant(p) && pflag(p))) return &p;
    }
    return nullptr;
}

// The first plan the navigator shows: the courses on the way down and the end node's flag.
struct FirstPlan {
    Courses courses;
    bool complete = false;  // the walk reached an end node
    bool flagged = false;   // that end node's validity flag
    int depth = 0;          // the level where the walk ended
};

inline FirstPlan firstPlan(const Plants& forest) {
    FirstPlan fp;
    Plants level = forest;
    for (; fp.depth < 64; ++fp.depth) {
        const Plant* p = firstFlagged(level);
        if (!p) return fp;
        if (isEndPlant(*p)) {
            fp.complete = true;
            fp.flagged = eflag(*p);
            return fp;
        }
        const Courses& cs = pcourses(*p);
        fp.courses.insert(fp.courses.end(), cs.begin(), cs.end());
        level = pkids(*p);
    }
    return fp;
}

// The positions of the first plan's nodes of the first `terms` terms (by their flags), found along
// the flags; and the level below the nodes at those positions, found without asking any flag (so
// a search compared with another is asked only about what lies below).
inline std::vector<int> firstPlanPath(Plants level, int terms) {
    std::vector<int> path;
    for (int d = 0; d < terms; ++d) {
        int i = 0;
        Plants s = level;
        while (!s.isEmpty() && !(isPlant(s.head()) && pflag(s.head()))) {
            s = s.tail();
            ++i;
        }
        if (s.isEmpty()) return path;
        path.push_back(i);
        level = pkids(s.head());
    }
    return path;
}
inline Plants levelBelow(Plants level, const std::vector<int>& path) {
    for (int i : path) {
        for (int k = 0; k < i; ++k) level = level.tail();
        level = pkids(level.head());
    }
    return level;
}

}  // namespace vt::presets
