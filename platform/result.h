#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace cantrel {

// What a step that can fail hands its caller: its value, or the sentence for
// the user, written once where the failure is seen, so no caller composes a
// message of its own from a bare "false".
template <class T = std::monostate>
class [[nodiscard]] Result {
  public:
    Result() requires std::is_same_v<T, std::monostate>
    = default;
    template <class U>
    requires std::is_constructible_v<T, U&&> &&
        (!std::is_same_v<std::decay_t<U>, Result>)Result(U&& value)
        : value_(std::forward<U>(value)) {}

    static Result Failed(std::string message) {
        Result result{Failure{}};
        result.message_ = std::move(message);
        return result;
    }

    bool Ok() const { return !message_.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return *value_; }
    // Moves the value out, for values that cannot be copied; an empty value
    // (a null pointer, say) when the step failed.
    T Take() { return value_ ? std::move(*value_) : T{}; }
    // The sentence; empty when the step went well.
    const std::string& Message() const {
        static const std::string none;
        return message_ ? *message_ : none;
    }

  private:
    struct Failure {};
    explicit Result(Failure) : value_(std::nullopt) {}

    std::optional<T> value_ = T{};
    std::optional<std::string> message_;
};

// A step with nothing to hand back but whether it went well.
using Status = Result<>;

}  // namespace cantrel
