#pragma once
// Stack room for deep forcing and deep releases.
//
// A plan tree is forced one level through the next: a node's flag, its children or the first of
// them ask for the level below, which asks for the one below that, so a long plan nests one
// computation per term. Forcing checks the room left on the stack it runs on; when little is
// left, the computation continues on a fresh stack segment taken from the heap, and its result or
// its failure comes back to the forcing call. So the depth of a plan costs heap, a bounded amount
// per level, and never overruns the stack of the thread that asks, however small it is.
//
// Releasing a long tree nests too (a node holds its children, which hold theirs). A release
// nested deeper than a few levels is put aside and done by the outermost release in a loop.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vt::stackroom {

// True when the stack in use has less room left than one computation between two forces may
// need.
bool low() noexcept;

// Runs fn(arg) on a fresh stack segment and returns when it has returned; what it throws is
// thrown here.
void onFreshSegment(void (*fn)(void*), void* arg);

// Runs f() on a fresh stack segment.
template <class F>
void onFresh(F&& f) {
    using Fn = std::remove_reference_t<F>;
    onFreshSegment([](void* p) { (*static_cast<Fn*>(p))(); }, &f);
}

// f() computed here, or on a fresh stack segment when the stack is low.
template <class F>
auto withRoom(F&& f) -> decltype(f()) {
    if (!low()) return f();
    std::optional<decltype(f())> r;
    onFresh([&] { r.emplace(f()); });
    return std::move(*r);
}

// Counts the releases in progress on this thread for its lifetime; the outermost one, when it
// ends, releases whatever was put aside meanwhile.
class Release {
public:
    Release() noexcept;
    ~Release();
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    // True when this release is nested so deep that what it holds should be put aside.
    bool deep() const noexcept;
};

// Keeps p until the outermost release in progress lets go of it.
void putAside(std::shared_ptr<void> p);

}  // namespace vt::stackroom
