#pragma once
// What a stage of the measurement gives: its value, or the reason there is none. One way to say
// "no result, because..." from the first stage to the last.
#include <optional>
#include <utility>

#include "measure/Measure.h"

namespace rz::measure {

template <class T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}  // NOLINT: a value is an outcome
    Outcome(Reason why) : why_(why) {}              // NOLINT: so is a reason
    explicit operator bool() const { return value_.has_value(); }
    Reason Why() const { return why_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Reason why_ = Reason::None;
};

}  // namespace rz::measure
