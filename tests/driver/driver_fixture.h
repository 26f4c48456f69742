#pragma once
// A driver wired to scripted input and captured output, with the built-in degree program and a
// stand-in navigator that records what each planning run handed it and ends as told.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "programs/bcompsc/edition.h"
#include "search/levelwalk.h"

namespace vt::testing {

// What the stand-in navigator saw of one planning run.
struct NavCall {
    HPRef hp;
    std::string schemaText;
    PrintFile printFile;
    When start;
};

struct NavScript {
    std::vector<DPX> outcomes;  // one per planning run; Dkill when they run out
    std::vector<NavCall> calls;
    // When set, the run "prints a plan": an open report file comes back from the first run.
    std::shared_ptr<std::ostringstream> file;
};

struct Harness {
    std::ostringstream out, err;
    ScriptedInput in;
    std::shared_ptr<NavScript> nav = std::make_shared<NavScript>();
    DriverEnv env;

    explicit Harness(std::string input, std::string argv0 = "/opt/tools/Drenquil.exe")
        : in(std::move(input)), env{out, err, in, std::move(argv0), [] { return std::int64_t{2024}; }, {}, {}, tabledSearch()} {
        auto n = nav;
        env.dplants = [n](bool, HPRef hp, const Symtree&, OptionSet, const Courses&, Seq<When> terms, Plants,
                          const std::string& text, PrintFile pf) {
            n->calls.push_back({hp, text, pf, terms.head()});
            DPX d = n->calls.size() <= n->outcomes.size() ? n->outcomes[n->calls.size() - 1] : DPX::Dkill;
            if (n->file && !pf.isOpen()) pf = PrintFile::open("Drenquil.txt", n->file, true);
            return std::pair<DPX, PrintFile>{d, pf};
        };
    }

    int execute(const std::vector<std::string>& args) {
        return vt::execute(env, vekSymtab(), vekSchemata(), vekParams(), args);
    }
    // The output after the first occurrence of marker (the whole output when it is empty).
    std::string outFrom(const std::string& marker) const {
        std::string s = out.str();
        auto at = s.find(marker);
        return at == std::string::npos ? "" : s.substr(at);
    }
};

// A fresh empty working directory for the duration of a test (scripts are read from there).
class InTempDir {
public:
    InTempDir() {
        old_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "vt-driver-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        std::filesystem::current_path(dir_);
    }
    ~InTempDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path old_, dir_;
};

}  // namespace vt::testing
