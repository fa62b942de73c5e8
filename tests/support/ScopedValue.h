#pragma once
#include <utility>

// Sets a global (a hook, a static setting) for one scope and gives it back the value it had
// before, also when an assertion leaves the test early: a test never leaves its own value, nor
// a blank one, for the tests that run after it in the same process.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), previous_(std::move(variable)) {
    variable_ = std::move(value);
  }
  ~ScopedValue() { variable_ = std::move(previous_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T previous_;
};
