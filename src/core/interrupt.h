#pragma once
// The user interrupt as a flag that computations poll at consistent points.
//
// The platform's SIGINT handler only calls raiseInterrupt(). pollInterrupt() turns a pending
// interrupt into a thrown UserInterrupt (clearing it), unless an InterruptHold is in force, in
// which case the interrupt stays pending until the first poll after the hold ends.
namespace vt {

// Async-signal-safe: marks an interrupt as pending.
void raiseInterrupt() noexcept;

// True while an interrupt is pending and not yet taken.
bool interruptPending() noexcept;

// Drops a pending interrupt without taking it (used when a fresh dialog starts).
void clearInterrupt() noexcept;

// Throws UserInterrupt if one is pending and no hold is in force.
void pollInterrupt();

// Work that a signal handler asks for but may not do itself (it may not print): the handler calls
// requestPollWork() (async-signal-safe), and the next poll runs the work set once with
// setPollWork, interrupt hold or not. The work may throw like any computation.
void setPollWork(void (*work)()) noexcept;
void requestPollWork() noexcept;

// Holds interrupts back for its lifetime (while a handler prints and restores state).
class InterruptHold {
public:
    InterruptHold() noexcept;
    ~InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;
};

namespace test_hooks {
// Raises an interrupt at the n-th call of pollInterrupt() from now (n >= 1); 0 disarms.
void interruptAtPoll(long n) noexcept;
// Number of pollInterrupt() calls since the process started (for tests of laziness/polling).
long pollCount() noexcept;
}  // namespace test_hooks

}  // namespace vt
