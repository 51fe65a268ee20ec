/*
 * Folds the members of a record into one hash, for the std::hash specialisations of the model
 * types. `of` starts a seed at zero and passes it through an `add` for each member; optionals,
 * boxes and lists unpack themselves and recurse, and every path ends in `combine`.
 */
#pragma once

#include "Model/Boxed.h"
#include "Model/Date.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace lumera::Hashing {

// Member-by-member hashing of value records: equal values hash equally.
inline void combine(std::size_t& seed, std::size_t value) {
    // Mixing in shifts of the running seed makes order count: the same two values swapped normally
    // give another hash.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class T> void add(std::size_t& seed, const T& value);
// Declared ahead so that each finds the others, as in an optional list or a list of optionals.
template <class T> void add(std::size_t& seed, const std::optional<T>& value);
template <class T> void add(std::size_t& seed, const std::vector<T>& values);
template <class T> void add(std::size_t& seed, const Boxed<T>& value);

template <class T> void add(std::size_t& seed, const Boxed<T>& value) {
    combine(seed, value.has_value());
    if (value) add(seed, *value);
}

template <class T> void add(std::size_t& seed, const std::optional<T>& value) {
    // Presence goes in first, so an absent number and a present 0 mix differently: one step
    // against two.
    combine(seed, value.has_value());
    if (value) add(seed, *value);
}

template <class T> void add(std::size_t& seed, const std::vector<T>& values) {
    // Without the size, the neighbouring lists {1}, {2, 3} and {1, 2}, {3} would mix the same
    // values in the same order.
    combine(seed, values.size());
    for (const T& value : values)
        add(seed, value);
}

// Overload resolution prefers the more specialised templates above, so optionals, lists and boxes
// do not land here.
template <class T> void add(std::size_t& seed, const T& value) {
    if constexpr (std::is_enum_v<T>) {
        combine(seed, std::size_t(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        combine(seed, std::hash<T>{}(value == 0 ? T(0) : value)); // -0 equals 0
    } else if constexpr (std::is_same_v<T, Date>) {
        add(seed, value.sinceReference);
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QStringView> ||
                         std::is_same_v<T, QUrl> || std::is_same_v<T, QUuid>) {
        // The explicit seed 0 keeps Qt's per-process hash seed out of the result.
        combine(seed, std::size_t(qHash(value, 0)));
    } else {
        // Nested records arrive here through their own std::hash, as each DocumentRead of a
        // GeneratedPage does.
        combine(seed, std::hash<T>{}(value));
    }
}

template <class... T> std::size_t of(const T&... members) {
    std::size_t seed = 0;
    (add(seed, members), ...);
    return seed;
}

} // namespace lumera::Hashing
