/*
 * Models a set of inline marks as a bit set over one integer, with the usual set operations. The
 * operators forward to the named methods; of those, only insert and remove change the object in
 * place, while the others return a new value. Equality, hashing and the JSON codec all work on the
 * raw integer, so two sets that differ only in an unnamed bit are different sets.
 */
#pragma once

#include "Model/JsonCoding.h"

#include <QtGlobal>
#include <initializer_list>

namespace lumera {

// The inline marks of a stretch of text, one bit each. Any integer is a valid value: bits
// this version does not name are kept as they are, so stored values read back unchanged.
struct Marks {
    qint64 rawValue = 0;

    // Declared here and defined after the struct, because Marks is still incomplete at this point
    // and cannot hold initialised constexpr members of its own type.
    static const Marks emphasis;
    static const Marks strong;
    static const Marks code;
    static const Marks link;
    static const Marks strike;

    constexpr Marks() = default;
    constexpr explicit Marks(qint64 raw) : rawValue(raw) {}
    constexpr Marks(std::initializer_list<Marks> marks) {
        for (Marks mark : marks)
            rawValue |= mark.rawValue;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(Marks other) const {
        // Every bit of `other` must be present: 3 contains 2, but 1 does not contain 3. An empty
        // `other` is contained in any set.
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isSubset(Marks of) const { return of.contains(*this); }
    constexpr bool isSuperset(Marks of) const { return contains(of); }
    constexpr bool isDisjoint(Marks with) const { return (rawValue & with.rawValue) == 0; }

    constexpr Marks unionWith(Marks other) const { return Marks(rawValue | other.rawValue); }
    constexpr Marks intersection(Marks other) const { return Marks(rawValue & other.rawValue); }
    constexpr Marks symmetricDifference(Marks other) const {
        return Marks(rawValue ^ other.rawValue);
    }
    constexpr Marks subtracting(Marks other) const { return Marks(rawValue & ~other.rawValue); }
    constexpr void insert(Marks other) { rawValue |= other.rawValue; }
    constexpr void remove(Marks other) { rawValue &= ~other.rawValue; }

    constexpr Marks operator|(Marks other) const { return unionWith(other); }
    constexpr Marks operator&(Marks other) const { return intersection(other); }
    constexpr Marks operator^(Marks other) const { return symmetricDifference(other); }
    constexpr Marks operator-(Marks other) const { return subtracting(other); }

    friend constexpr bool operator==(Marks, Marks) = default;
};

// Each constant is a distinct power of two, so marks combine without colliding: emphasis | link is
// 1 | 8 = 9.
inline constexpr Marks Marks::emphasis = Marks(qint64(1));
inline constexpr Marks Marks::strong = Marks(qint64(2));
inline constexpr Marks Marks::code = Marks(qint64(4));
inline constexpr Marks Marks::link = Marks(qint64(8));
inline constexpr Marks Marks::strike = Marks(qint64(16));

template <> struct JsonCodec<Marks> {
    static Json encode(const Marks& value);
    static Marks decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Marks> {
    std::size_t operator()(const lumera::Marks& value) const noexcept {
        return std::hash<qint64>{}(value.rawValue);
    }
};
