// The veltrane program: the built-in degree program handed to the driver.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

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
        installInterruptHandler();
        std::cout << kBanner << "\n";
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        DriverEnv env{std::cout, std::cerr, stdInput(), argv0, currentUtcYear,
                      makeDplants(std::cout, stdInput()), dplanc, tabledSearch()};
        int status = execute(env, vekSymtab(), vekSchemata(), vekParams(), args);
        std::cout.flush();
        std::cerr.flush();
        return status;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << programName(argv0) << ": " << e.what() << "\n";
        return 1;
    }
}
