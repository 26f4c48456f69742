#pragma once
// A value or the message that says why there is none: the outcome of a step that may refuse its
// input without it being a failure of the run.
#include <string>
#include <utility>
#include <variant>

namespace vt {

// Either a failure message (no trailing line break) or a value.
template <class T>
class Failable {
public:
    static Failable fail(std::string message) {
        Failable f;
        f.v_.template emplace<0>(std::move(message));
        return f;
    }
    static Failable ok(T value) {
        Failable f;
        f.v_.template emplace<1>(std::move(value));
        return f;
    }
    bool failed() const { return v_.index() == 0; }
    const std::string& message() const { return std::get<0>(v_); }
    const T& value() const { return std::get<1>(v_); }
    T& value() { return std::get<1>(v_); }

private:
    Failable() = default;
    std::variant<std::string, T> v_;
};

}  // namespace vt
