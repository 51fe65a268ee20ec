/*
 * Checks a set of text marks kept as bits in one integer: the set operations, bits that have no
 * name, and the stored form, which is the bare integer.
 */
#include "Model/Marks.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(Marks, SetOperations) {
    const Marks both{Marks::emphasis, Marks::strong};
    EXPECT_EQ(both.rawValue, 3);
    EXPECT_TRUE(both.contains(Marks::strong));
    // Contains asks for all the given marks; having strong without code is not enough.
    EXPECT_FALSE(both.contains(Marks{Marks::strong, Marks::code}));
    EXPECT_TRUE(Marks::strong.isSubset(both));
    EXPECT_TRUE(both.isSuperset(Marks::emphasis));
    EXPECT_TRUE(both.isDisjoint(Marks::link));
    EXPECT_EQ(both | Marks::code, (Marks{Marks::emphasis, Marks::strong, Marks::code}));
    EXPECT_EQ((both & Marks{Marks::strong, Marks::link}), Marks::strong);
    EXPECT_EQ((both ^ Marks{Marks::strong, Marks::link}), (Marks{Marks::emphasis, Marks::link}));
    EXPECT_EQ(both - Marks::emphasis, Marks::strong);
    EXPECT_TRUE(Marks{}.isEmpty());

    Marks changing;
    changing.insert(Marks::link);
    changing.insert(Marks::code);
    changing.remove(Marks::link);
    EXPECT_EQ(changing, Marks::code);
}

TEST(Marks, UnnamedBitsAreKept) {
    Marks stored(48); // strike and a bit no mark names
    EXPECT_TRUE(stored.contains(Marks::strike));
    stored.insert(Marks::emphasis);
    stored.remove(Marks::strike);
    // 48 is 32 + 16. Emphasis adds 1 and removing strike takes away 16, which leaves 33, so the
    // unnamed 32 survives both changes.
    EXPECT_EQ(stored.rawValue, 33);
}

TEST(Marks, StoredAsTheirInteger) {
    EXPECT_EQ(JsonCoding::encode(Marks{Marks::emphasis, Marks::strong}), Json(3));
    EXPECT_EQ(JsonCoding::encode(JsonCoding::decode<Marks>(Json(48))), Json(48));
    EXPECT_THROW(JsonCoding::decode<Marks>(Json("3")), JsonDecodeError);
}
