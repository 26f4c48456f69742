#pragma once
// Seq<T>: a shared lazy list of memoised cells.
//
// Two holders of one Seq see the same cells; a cell, once produced, is never produced again. A
// cell's computation either yields the cell's node (empty, or head + tail) or redirects to another
// sequence whose first node becomes this cell's node. Redirections are followed in a loop, so long
// chains of empty concatenations or of filtered-out elements never grow the stack. Like Lazy, a
// computation that throws leaves its cell unforced, every force is an interrupt point, and a
// force deep in a chain of forces continues on a fresh stack segment (see stackroom.h). Letting
// go of a deep tree of sequences (whose elements hold sequences) is done in a loop, not in one
// nested release per level.
//
// Generators produce one alternative per cell: the state for the next alternative lives in the
// next cell's computation, never in a mutable object shared between cells.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/interrupt.h"
#include "core/stackroom.h"

namespace vt {

template <class T>
class Seq {
    struct Cell;
    struct Node;

public:
    // What a cell's computation yields: a node (or the empty list), or another sequence to
    // continue with.
    class Step {
    public:
        static Step end() { return Step(); }
        static Step yield(T head, Seq tail) {
            Step s;
            s.node_ = std::make_shared<Node>(Node{std::move(head), std::move(tail)});
            return s;
        }
        static Step redirect(Seq next) {
            Step s;
            s.redirect_ = std::move(next.cell_);
            return s;
        }

    private:
        friend class Seq;
        std::shared_ptr<Node> node_;
        std::shared_ptr<Cell> redirect_;
    };
    using Gen = std::function<Step()>;

    Seq() : cell_(doneCell(nullptr)) {}  // the empty sequence
    explicit Seq(Gen g) : cell_(std::make_shared<Cell>()) { cell_->gen = std::move(g); }

    static Seq empty() { return Seq(); }
    static Seq cons(T head, Seq tail) {
        Seq s;
        s.cell_ = doneCell(std::make_shared<Node>(Node{std::move(head), std::move(tail)}));
        return s;
    }
    // A sequence whose contents are computed by f when first needed.
    template <class F>
    static Seq defer(F f) {
        return Seq(Gen([f = std::move(f)]() { return Step::redirect(f()); }));
    }
    static Seq fromVector(std::vector<T> v, std::size_t from = 0) {
        Seq s;
        for (std::size_t i = v.size(); i > from; --i) s = cons(std::move(v[i - 1]), std::move(s));
        return s;
    }

    // Forces the first cell: true when the sequence is empty.
    bool isEmpty() const { return node() == nullptr; }
    const T& head() const {
        const Node* n = node();
        if (!n) throw Fatal("head of an empty sequence");
        return n->head;
    }
    const Seq& tail() const {
        const Node* n = node();
        if (!n) throw Fatal("tail of an empty sequence");
        return n->tail;
    }
    // True when the first cell has been computed.
    bool forced() const { return cell_->state == State::Done; }
    bool sameCells(const Seq& o) const { return cell_ == o.cell_; }

    // Forcing. Returns the first node or nullptr for the empty sequence.
    const Node* node() const {
        if (cell_->state == State::Done) return cell_->node.get();
        if (stackroom::low()) {
            const Node* n = nullptr;
            stackroom::onFresh([&] { n = node(); });
            return n;
        }
        pollInterrupt();
        std::vector<std::shared_ptr<Cell>> chain;
        std::shared_ptr<Cell> cur = cell_;
        std::shared_ptr<Node> result;
        try {
            for (;;) {
                if (cur->state == State::Done) {
                    result = cur->node;
                    break;
                }
                if (cur->state == State::Forcing) throw Fatal("sequence depends on itself");
                cur->state = State::Forcing;
                chain.push_back(cur);
                Step s = cur->gen();
                if (!s.redirect_) {
                    result = std::move(s.node_);
                    break;
                }
                cur = std::move(s.redirect_);
                pollInterrupt();
            }
        } catch (...) {
            for (auto& c : chain) c->state = State::Unforced;
            throw;
        }
        for (auto& c : chain) {
            c->node = result;
            c->state = State::Done;
            c->gen = nullptr;
        }
        return result.get();
    }

    // Iteration over the (forced) elements; each step forces one more cell.
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(const Seq& s) : cur_(s), node_(s.node()) {}
        const T& operator*() const { return node_->head; }
        const T* operator->() const { return &node_->head; }
        iterator& operator++() {
            cur_ = node_->tail;
            node_ = cur_.node();
            return *this;
        }
        bool operator==(const iterator& o) const { return node_ == o.node_; }

    private:
        Seq cur_;
        const Node* node_ = nullptr;
    };
    iterator begin() const { return iterator(*this); }
    iterator end() const { return iterator(); }

    // Forces the whole sequence (it must be finite).
    std::vector<T> toVector() const {
        std::vector<T> out;
        for (const T& x : *this) out.push_back(x);
        return out;
    }
    // Forces at most n cells.
    std::vector<T> takeVector(std::size_t n) const {
        std::vector<T> out;
        Seq s = *this;
        while (out.size() < n) {
            const Node* nd = s.node();
            if (!nd) break;
            out.push_back(nd->head);
            s = nd->tail;
        }
        return out;
    }
    // Counts the elements (forces the whole sequence).
    std::size_t length() const {
        std::size_t n = 0;
        for (Seq s = *this; const Node* nd = s.node(); s = nd->tail) ++n;
        return n;
    }

private:
    enum class State { Unforced, Forcing, Done };
    struct Node {
        T head;
        Seq tail;
    };
    struct Cell {
        State state = State::Unforced;
        std::shared_ptr<Node> node;
        Gen gen;
        ~Cell() {
            stackroom::Release release;
            if (release.deep()) {
                // Nested deep inside other releases: the outermost one lets go of these.
                stackroom::putAside(std::move(node));
                if (gen) stackroom::putAside(std::make_shared<Gen>(std::move(gen)));
                return;
            }
            // Unlink a long produced chain iteratively instead of recursing once per element.
            std::shared_ptr<Node> n = std::move(node);
            while (n && n.use_count() == 1) {
                std::shared_ptr<Cell> next = std::move(n->tail.cell_);
                n.reset();
                if (!next || next.use_count() != 1) break;
                n = std::move(next->node);
            }
        }
    };
    static std::shared_ptr<Cell> doneCell(std::shared_ptr<Node> n) {
        auto c = std::make_shared<Cell>();
        c->state = State::Done;
        c->node = std::move(n);
        return c;
    }

    std::shared_ptr<Cell> cell_;
};

// ---- combinators --------------------------------------------------------------------------

template <class T, class F>
auto map(Seq<T> s, F f) -> Seq<std::invoke_result_t<F&, const T&>> {
    using U = std::invoke_result_t<F&, const T&>;
    using S = typename Seq<U>::Step;
    return Seq<U>(typename Seq<U>::Gen([s = std::move(s), f = std::move(f)]() -> S {
        auto* n = s.node();
        if (!n) return S::end();
        return S::yield(f(n->head), map(n->tail, f));
    }));
}

// Keeps the elements for which pred holds. Rejected runs are skipped in a loop.
template <class T, class P>
Seq<T> filter(Seq<T> s, P pred) {
    using S = typename Seq<T>::Step;
    return Seq<T>(typename Seq<T>::Gen([s = std::move(s), pred = std::move(pred)]() -> S {
        Seq<T> cur = s;
        for (;;) {
            auto* n = cur.node();
            if (!n) return S::end();
            if (pred(n->head)) return S::yield(n->head, filter(n->tail, pred));
            cur = n->tail;
            pollInterrupt();
        }
    }));
}

// filter and map in one pass: f gives the mapped element, or nothing to drop it. One cell per
// element kept instead of one per stage; rejected runs are skipped in a loop, as by filter.
template <class T, class F>
auto filterMap(Seq<T> s, F f) -> Seq<typename std::invoke_result_t<F&, const T&>::value_type> {
    using U = typename std::invoke_result_t<F&, const T&>::value_type;
    using S = typename Seq<U>::Step;
    return Seq<U>(typename Seq<U>::Gen([s = std::move(s), f = std::move(f)]() -> S {
        Seq<T> cur = s;
        for (;;) {
            auto* n = cur.node();
            if (!n) return S::end();
            if (auto u = f(n->head)) return S::yield(std::move(*u), filterMap(n->tail, f));
            cur = n->tail;
            pollInterrupt();
        }
    }));
}

template <class T>
Seq<T> concat(Seq<T> a, Seq<T> b) {
    using S = typename Seq<T>::Step;
    return Seq<T>(typename Seq<T>::Gen([a = std::move(a), b = std::move(b)]() -> S {
        auto* n = a.node();
        if (!n) return S::redirect(b);
        return S::yield(n->head, concat(n->tail, b));
    }));
}

// Flattens a sequence of sequences; runs of empty inner sequences are skipped in a loop.
template <class T>
Seq<T> concatAll(Seq<Seq<T>> ss) {
    using S = typename Seq<T>::Step;
    return Seq<T>(typename Seq<T>::Gen([ss = std::move(ss)]() -> S {
        Seq<Seq<T>> outer = ss;
        for (;;) {
            auto* o = outer.node();
            if (!o) return S::end();
            if (auto* n = o->head.node()) return S::yield(n->head, concat(n->tail, concatAll(o->tail)));
            outer = o->tail;
            pollInterrupt();
        }
    }));
}

template <class T>
Seq<T> take(Seq<T> s, std::size_t n) {
    using S = typename Seq<T>::Step;
    if (n == 0) return Seq<T>();
    return Seq<T>(typename Seq<T>::Gen([s = std::move(s), n]() -> S {
        auto* nd = s.node();
        if (!nd) return S::end();
        return S::yield(nd->head, take(nd->tail, n - 1));
    }));
}

// The endless sequence x, f(x), f(f(x)), ...
template <class T, class F>
Seq<T> iterate(T x, F f) {
    using S = typename Seq<T>::Step;
    return Seq<T>(typename Seq<T>::Gen([x = std::move(x), f = std::move(f)]() -> S {
        return S::yield(x, Seq<T>::defer([x, f]() { return iterate(f(x), f); }));
    }));
}

}  // namespace vt
