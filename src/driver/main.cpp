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

namespace {

const char* const kBanner = "Student Veltrane: study plans for the Bachelor of Computer Science";

}  // namespace

int main(int argc, char** argv) {
    using namespace vt;
    const std::string argv0 = argc > 0 && argv[0] ? argv[0] : "veltrane";
    try {
        installInterruptHandler();
        std::cout << kBanner << "\n";
        // A CTRL-C while the degree program's data is built stays pending until the run's first
        // question, where the stop shows it; nothing here could take it.
        std::optional<InterruptHold> startingUp(std::in_place);
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        DriverEnv env{std::cout, std::cerr, stdInput(), argv0, currentUtcYear,
                      makeDplants(std::cout, stdInput()), dplanc};
        const Symtree& table = vekSymtab();
        const std::vector<SchemaDef>& presets = vekSchemata();
        const HP& params = vekParams();
        startingUp.reset();
        int status = execute(env, table, presets, params, args);
        std::cout.flush();
        std::cerr.flush();
        return status;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << programName(argv0) << ": " << e.what() << "\n";
        return 1;
    }
}
