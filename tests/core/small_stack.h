#pragma once
// Runs a test's work on a thread with a small stack, so that a call depth growing with the size
// of the input shows up as a crash instead of passing on the main thread's large stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>

namespace vt::testing {

// Runs f on a thread whose stack holds `bytes` (256 KB unless given); rethrows what f threw.
inline void onSmallStack(const std::function<void()>& f, std::size_t bytes = 256 * 1024) {
    struct Job {
        const std::function<void()>* f;
        std::exception_ptr error;
    } job{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t t;
    auto run = [](void* p) -> void* {
        Job* j = static_cast<Job*>(p);
        try {
            (*j->f)();
        } catch (...) {
            j->error = std::current_exception();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&t, &attr, run, &job), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace vt::testing
