#pragma once

#include <climits>
#include <functional>
#include <optional>

namespace lumera {

// An int or nothing in the space of an int: a long plan keeps one in each of hundreds of
// thousands of tokens, where std::optional<int> would take twice the room. Reads and compares
// as std::optional<int> does; INT_MIN is the one value it cannot hold.
class OptionalIndex {
public:
    constexpr OptionalIndex() = default;
    constexpr OptionalIndex(std::nullopt_t) {}
    constexpr OptionalIndex(int value) : value_(value) {}
    constexpr OptionalIndex(const std::optional<int>& value) : value_(value ? *value : none) {}

    constexpr bool has_value() const { return value_ != none; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr int operator*() const { return value_; }
    constexpr int value() const { return has_value() ? value_ : throw std::bad_optional_access(); }
    constexpr int value_or(int otherwise) const { return has_value() ? value_ : otherwise; }
    constexpr std::optional<int> optional() const {
        return has_value() ? std::optional(value_) : std::nullopt;
    }
    constexpr operator std::optional<int>() const { return optional(); }

    friend constexpr bool operator==(OptionalIndex, OptionalIndex) = default;
    friend constexpr bool operator==(OptionalIndex a, std::nullopt_t) { return !a.has_value(); }
    friend constexpr bool operator==(OptionalIndex a, int b) { return a.has_value() && a.value_ == b; }
    friend constexpr bool operator==(OptionalIndex a, const std::optional<int>& b) {
        return a.optional() == b;
    }

private:
    static constexpr int none = INT_MIN;
    int value_ = none;
};

} // namespace lumera

template <> struct std::hash<lumera::OptionalIndex> {
    std::size_t operator()(const lumera::OptionalIndex& value) const noexcept {
        return std::hash<std::optional<int>>{}(value.optional());
    }
};
