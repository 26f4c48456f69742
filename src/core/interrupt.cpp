/*
 * Carries an interrupt from a signal handler, which only sets a flag, to pollInterrupt(), which
 * throws it from ordinary code.
 */
#include "core/interrupt.h"

#include <csignal>

#include "core/failure.h"

namespace vt {
namespace {
volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t workDue = 0;
void (*pollWork)() = nullptr;
int holdDepth = 0;
long armedAt = 0;
long polls = 0;
}  // namespace

void raiseInterrupt() noexcept { pending = 1; }

bool interruptPending() noexcept { return pending != 0; }

void clearInterrupt() noexcept { pending = 0; }

void setPollWork(void (*work)()) noexcept { pollWork = work; }

void requestPollWork() noexcept { workDue = 1; }

void pollInterrupt() {
    ++polls;
    if (workDue) {
        // Cleared before the work runs, so a request that arrives meanwhile is kept for the next
        // poll.
        workDue = 0;
        if (pollWork) pollWork();
    }
    if (armedAt > 0 && --armedAt == 0) pending = 1;
    if (pending && holdDepth == 0) {
        // Cleared before the throw, so one interrupt is taken only once.
        pending = 0;
        throw UserInterrupt{};
    }
}

InterruptHold::InterruptHold() noexcept { ++holdDepth; }
InterruptHold::~InterruptHold() { --holdDepth; }

namespace test_hooks {
void interruptAtPoll(long n) noexcept { armedAt = n < 0 ? 0 : n; }
long pollCount() noexcept { return polls; }
}  // namespace test_hooks

}  // namespace vt
