#pragma once
// Lazy<T>: a shared, memoised thunk.
//
// Copies share one cell. force() runs the computation at most once to completion and keeps the
// value. If the computation throws (a failure or a user interrupt) nothing is kept: the cell stays
// unforced and the next force() runs the computation again, which is how an interrupted search
// is resumed. Every force() is an interrupt point. A computation that forces others, which force
// others again, continues on a fresh stack segment when the stack runs low (see stackroom.h).
//
// A default-constructed Lazy is the value T{}, already computed, and holds no cell: the records
// that keep many such fields (a plan node's flag, message and set figures before they are given
// values of their own) cost nothing for them.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/failure.h"
#include "core/interrupt.h"
#include "core/stackroom.h"

namespace vt {

template <class T>
class Lazy {
public:
    using Thunk = std::function<T()>;

    Lazy() = default;  // T{}, computed
    explicit Lazy(Thunk f) : cell_(std::make_shared<Cell>()) { cell_->thunk = std::move(f); }
    // An already computed value (never polls for interrupts, never fails).
    static Lazy ready(T v) {
        Lazy l{Thunk{}};
        l.cell_->value.emplace(std::move(v));
        return l;
    }
    Lazy(T v) : Lazy(ready(std::move(v))) {}  // NOLINT: a value is a forced lazy value

    const T& force() const {
        if (!cell_) return none();
        Cell& c = *cell_;
        if (c.value) return *c.value;
        if (stackroom::low()) {
            const T* v = nullptr;
            stackroom::onFresh([&] { v = &force(); });
            return *v;
        }
        pollInterrupt();
        if (c.forcing) throw Fatal("lazy value depends on itself");
        c.forcing = true;
        try {
            T v = c.thunk();
            c.forcing = false;
            c.value.emplace(std::move(v));
            c.thunk = nullptr;  // release whatever the computation captured
        } catch (...) {
            c.forcing = false;
            throw;
        }
        return *c.value;
    }
    // The value without keeping it: the kept one, or the computation run for this reader alone,
    // the cell left as it was. For a look that must not make the value stay; like force(), an
    // interrupt point that continues on a fresh stack segment when the stack runs low.
    T peek() const {
        if (!cell_) return T{};
        Cell& c = *cell_;
        if (c.value) return *c.value;
        if (stackroom::low()) {
            std::optional<T> v;
            stackroom::onFresh([&] { v.emplace(peek()); });
            return std::move(*v);
        }
        pollInterrupt();
        if (c.forcing) throw Fatal("lazy value depends on itself");
        c.forcing = true;
        try {
            T v = c.thunk();
            c.forcing = false;
            return v;
        } catch (...) {
            c.forcing = false;
            throw;
        }
    }
    const T& operator*() const { return force(); }
    const T* operator->() const { return &force(); }

    bool forced() const { return !cell_ || cell_->value.has_value(); }
    bool sameCell(const Lazy& o) const { return cell_ == o.cell_; }

private:
    struct Cell {
        std::optional<T> value;
        Thunk thunk;
        bool forcing = false;
    };
    // The value of a Lazy without a cell.
    static const T& none() {
        static const T value{};
        return value;
    }
    std::shared_ptr<Cell> cell_;
};

template <class F>
auto lazy(F&& f) -> Lazy<std::invoke_result_t<F>> {
    return Lazy<std::invoke_result_t<F>>(std::function<std::invoke_result_t<F>()>(std::forward<F>(f)));
}

}  // namespace vt
