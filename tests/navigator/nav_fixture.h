#pragma once
// Small plan forests built with the planner's own constructors, a key source that can raise the
// user interrupt, and a harness that runs the walk on string streams.
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"
#include "core/interrupt.h"
#include "navigator/dplants.h"
#include "navigator/keys.h"
#include "navigator/level.h"
#include "planner/fixture.h"
#include "planner/plant.h"
#include "planner/studyterms.h"
#include "platform/console.h"

namespace vt::navtest {

using testing::course;

// The navigator's question after a node is shown.
inline const std::string kPrompt = "Next? ... ";

inline std::string helpText() {
    std::ostringstream o;
    navhelp(o);
    return o.str();
}

// Keys and lines from a script; the byte 0x03 is CTRL-C at a key read.
class Keys : public Input {
public:
    explicit Keys(std::string bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::string> readLine() override {
        if (pos_ >= bytes_.size()) return std::nullopt;
        std::size_t nl = bytes_.find('\n', pos_);
        std::string line = bytes_.substr(pos_, nl == std::string::npos ? std::string::npos : nl - pos_);
        pos_ = nl == std::string::npos ? bytes_.size() : nl + 1;
        return line;
    }
    std::optional<int> readKey() override {
        if (pos_ >= bytes_.size()) return std::nullopt;
        char c = bytes_[pos_++];
        if (c == '\x03') {
            raiseInterrupt();
            pollInterrupt();
        }
        return static_cast<unsigned char>(c);
    }
    std::string remaining() const { return bytes_.substr(pos_); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Leaves no interrupt pending or armed behind a test.
struct InterruptReset {
    ~InterruptReset() {
        test_hooks::interruptAtPoll(0);
        clearInterrupt();
    }
};

// A computation that the user interrupts the first time it runs.
inline void interruptFirstTime(const std::shared_ptr<int>& runs) {
    if ((*runs)++ == 0) {
        raiseInterrupt();
        pollInterrupt();
    }
}

// A flag whose first computation the user interrupts.
inline Lazy<bool> flagInterruptedOnce(bool value, std::shared_ptr<int> runs = std::make_shared<int>(0)) {
    return Lazy<bool>([value, runs] {
        interruptFirstTime(runs);
        return value;
    });
}

// A sequence whose first production is interrupted; asking again produces it.
inline Plants interruptedOnce(Plants s, std::shared_ptr<int> runs = std::make_shared<int>(0)) {
    return Plants(Plants::Gen([s, runs] {
        interruptFirstTime(runs);
        return Plants::Step::redirect(s);
    }));
}

inline Courses coursesOf(const std::vector<std::string>& names) {
    Courses cs;
    for (const std::string& n : names) cs.push_back(course(n));
    return cs;
}

inline Plants row(std::vector<Plant> ps) { return Plants::fromVector(std::move(ps)); }

// A final-term node: its courses (2 credits each) and the end node with one set.
inline Plant fin(std::vector<std::string> names, bool valid = true, std::string msg = "") {
    Courses cs = coursesOf(names);
    SetTriples sets{SetTriple{"core", static_cast<std::int64_t>(2 * names.size()), names}};
    Plant end = mkEndPlant(Lazy<bool>(valid), 10, Lazy<SetTriples>(sets));
    return mkPlant(Lazy<bool>(valid), Lazy<std::string>(msg), cs, Plants::cons(end, Plants()));
}

// A term node with further terms below.
inline Plant mid(std::vector<std::string> names, Plants kids, bool valid = true, std::string msg = "") {
    return mkPlant(Lazy<bool>(valid), Lazy<std::string>(msg), coursesOf(names), std::move(kids));
}

// The first course name of every node of a row (forces the row).
inline std::vector<std::string> rowNames(const Plants& r) {
    std::vector<std::string> out;
    for (const Plant& p : r) {
        const Plant& q = isSPlant(p) ? suspended(p) : p;
        out.push_back(isPlant(q) && !pcourses(q).empty() ? pcourses(q)[0]->nameof : "?");
    }
    return out;
}

inline std::shared_ptr<HP> navHP() {
    auto hp = std::make_shared<HP>();
    hp->semseq = {"s1", "s2"};
    hp->ctxpre = "#";
    hp->valid = [](const Courses& cs) {
        for (const Course& c : cs)
            if (c->nameof == "BAD") return false;
        return true;
    };
    return hp;
}

inline Symtree navSymtab(const std::vector<std::string>& names) {
    Symtree t = Nsym();
    for (const std::string& n : names) t = incst(course(n), t);
    return t;
}

// Runs walks on string streams.
struct Harness {
    std::ostringstream out;
    std::shared_ptr<HP> hp = navHP();
    Symtree symtab = navSymtab({"A", "B", "C", "D", "E", "F", "G", "BAD"});
    OptionSet opts;
    Courses priors;
    std::string cfgtext = "CONFIG TEXT";
    InterruptReset reset;

    Seq<When> terms() const { return nsys(hp->semseq, When{"s1", 2020}); }

    std::pair<DPX, PrintFile> walk(Plants forest, bool valonly, const std::string& keys,
                                   PrintFile pf = PrintFile::unopened("plans")) {
        Keys in(keys);
        return dplants(out, in, valonly, hp, symtab, opts, priors, terms(), std::move(forest), cfgtext, std::move(pf));
    }

    // One level run directly, to see the row it returns.
    DpxResult level(Plants forest, bool valonly, const std::string& keys, PrintFile pf = PrintFile::unopened("plans")) {
        Keys in(keys);
        Walk w{valonly, hp, symtab, opts, priors, terms(), cfgtext, &out, &in};
        Place top{terms(), {}, forest};
        return dpx(w, top, Pos{forest.head(), Plants(), forest.tail()}, Carry{std::move(pf), std::nullopt});
    }

    std::string text() const { return out.str(); }
};

}  // namespace vt::navtest

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vt::navtest {

// A fresh directory for report files, removed afterwards.
struct TmpDir {
    std::string path;
    TmpDir() {
        char tmpl[] = "/tmp/vt_nav_XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TmpDir() { std::filesystem::remove_all(path); }
    std::string at(const std::string& rel) const { return path + "/" + rel; }
    // Whether this process still has the file open.
    bool isOpen(const std::string& rel) const {
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(e.path(), ec) == at(rel)) return true;
        }
        return false;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(at(rel));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace vt::navtest
