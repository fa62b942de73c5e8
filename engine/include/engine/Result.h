#pragma once
// What an operation that can fail gives back: its value (Result<T>) or nothing (Status) when it
// succeeds, the reason in one line of text when it does not. The reasons are the ones shown to
// the user or logged ("FILE:LINE:COLUMN: what"), so the text is the whole error.
//
// The shape follows std::expected<T, std::string> (has_value, value, error, operator*,
// operator->, value_or, error_or; Fail for std::unexpected), which the toolchain does not have
// yet; the move to it is a rename. ok() and Ok() are the spellings the engine's callers use.
//
//   engine::Result<Json> json = engine::ParseJson(text, file);
//   if (!json) return engine::Fail(json.error());
//   Use(*json);
//
// Reading value() or operator* of a failed result, or error() of a successful one, asserts.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/Assert.h"

namespace engine {

// The failure that converts into any Result<T> or Status (std::unexpected's part).
struct Failure {
  std::string error;
};

// A failure with this reason.
[[nodiscard]] inline Failure Fail(std::string error) { return Failure{std::move(error)}; }

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Failure>,
                "a Result holds a value (use a pointer for something borrowed)");

 public:
  using value_type = T;
  using error_type = std::string;

  // A success holding `value`; implicit, so `return value;` succeeds.
  template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                  !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                                                  !std::is_same_v<std::remove_cvref_t<U>, Failure>>>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  // A failure; implicit, so `return Fail("...");` fails.
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  [[nodiscard]] bool has_value() const { return state_.index() == 0; }
  [[nodiscard]] bool ok() const { return has_value(); }
  explicit operator bool() const { return has_value(); }

  [[nodiscard]] T& value() & { return *Get(); }
  [[nodiscard]] const T& value() const& { return *Get(); }
  [[nodiscard]] T&& value() && { return std::move(*Get()); }
  [[nodiscard]] T& operator*() & { return *Get(); }
  [[nodiscard]] const T& operator*() const& { return *Get(); }
  [[nodiscard]] T&& operator*() && { return std::move(*Get()); }
  T* operator->() { return Get(); }
  const T* operator->() const { return Get(); }
  // The value, or `fallback` when this failed.
  template <class U>
  [[nodiscard]] T value_or(U&& fallback) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  [[nodiscard]] T value_or(U&& fallback) && {
    return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(fallback));
  }

  [[nodiscard]] const std::string& error() const& {
    ENGINE_ASSERT(!has_value(), "error() of a successful result");
    return std::get<1>(state_).error;
  }
  [[nodiscard]] std::string&& error() && {
    ENGINE_ASSERT(!has_value(), "error() of a successful result");
    return std::move(std::get<1>(state_).error);
  }
  // The reason, or `fallback` when this succeeded.
  [[nodiscard]] std::string error_or(std::string fallback) const {
    return has_value() ? fallback : std::get<1>(state_).error;
  }

 private:
  T* Get() {
    ENGINE_ASSERT(has_value(), "value of a failed result");
    return &std::get<0>(state_);
  }
  const T* Get() const {
    ENGINE_ASSERT(has_value(), "value of a failed result");
    return &std::get<0>(state_);
  }

  std::variant<T, Failure> state_;
};

// Success without a value, or the reason of a failure (std::expected<void, std::string>).
template <>
class [[nodiscard]] Result<void> {
 public:
  using value_type = void;
  using error_type = std::string;

  Result() = default;  // a success
  Result(Failure failure) : error_(std::move(failure.error)) {}

  [[nodiscard]] bool has_value() const { return !error_.has_value(); }
  [[nodiscard]] bool ok() const { return has_value(); }
  explicit operator bool() const { return has_value(); }
  void value() const { ENGINE_ASSERT(has_value(), "value of a failed result"); }
  void operator*() const { value(); }

  [[nodiscard]] const std::string& error() const& {
    ENGINE_ASSERT(!has_value(), "error() of a successful result");
    return *error_;
  }
  [[nodiscard]] std::string&& error() && {
    ENGINE_ASSERT(!has_value(), "error() of a successful result");
    return std::move(*error_);
  }
  [[nodiscard]] std::string error_or(std::string fallback) const {
    return error_.value_or(std::move(fallback));
  }

 private:
  std::optional<std::string> error_;
};

using Status = Result<void>;

// A success without a value.
[[nodiscard]] inline Status Ok() { return Status{}; }

}  // namespace engine
