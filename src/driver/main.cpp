// The veltrane program: the built-in degree program handed to the driver.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/interrupt.h"
#include "driver/driver.h"
#include "navigator/dplants.h"
#include "navigator/listing.h"
#include "platform/console.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "programs/bcompsc/edition.h"
#include "search/levelwalk.h"

namespace {

const char* const kBanner = "Student Veltrane: study plans for the Bachelor of Computer Science";

}  // namespace

int main(int argc, char** argv) {
    using namespace vt;
    const std::string argv0 = argc > 0 && argv[0] ? argv[0] : "veltrane";
    try {
        // Before anything is opened: a closed standard descriptor must not go to a report file.
        holdStandardDescriptors();
        installInterruptHandler();
        installJobControl();  // the terminal as found, before anything changes it
        std::ostream& out = screen();  // unbuffered: nothing is left to flush at the end
        out << kBanner << "\n";
        // A CTRL-C while the degree program's data is built stays pending until the run's first
        // question, where the stop shows it; nothing here could take it.
        std::optional<InterruptHold> startingUp(std::in_place);
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        DriverEnv env{out, std::cerr, stdInput(), argv0, currentUtcYear, makeDplants(out, stdInput()), dplanc,
                      tabledSearch()};
        const Symtree& table = vekSymtab();
        const std::vector<SchemaDef>& presets = vekSchemata();
        const HP& params = vekParams();
        startingUp.reset();
        int status = execute(env, table, presets, params, args);
        std::cerr.flush();
        return status;
    } catch (const std::exception& e) {
        // Only a failure before the run's own guard comes here (the banner could not be written).
        std::cerr << programName(argv0) << ": " << e.what() << "\n";
        return 1;
    }
}
