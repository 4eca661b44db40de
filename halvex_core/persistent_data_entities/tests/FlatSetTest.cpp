/*
 * Checks that FlatSet keeps its values ascending with no repeats, whether they arrive through
 * construction, insert or remove, and that list() returns them in that order.
 */
#include "entity_sets/FlatSet.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace persistent_data_entities {
namespace {

TEST(FlatSetTest, ConstructionSortsAndDropsRepeats)
{
    // The input {5, 3, 5, -1, 3, 9} sorts to -1, 3, 3, 5, 5, 9, and the repeated 3 and 5 collapse,
    // leaving four values.
    EXPECT_EQ(FlatSet<qint64>({5, 3, 5, -1, 3, 9}).list(), QList<qint64>({-1, 3, 5, 9}));
    EXPECT_TRUE(FlatSet<qint64>(QList<qint64>()).isEmpty());
}

TEST(FlatSetTest, InsertKeepsAscendingOrderWherever)
{
    struct Case
    {
        const char *label;
        QList<qint64> start;
        qint64 value;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {"into empty", {}, 4, {4}},           {"before first", {2, 4}, 1, {1, 2, 4}},
        {"between", {2, 4}, 3, {2, 3, 4}},    {"after last", {2, 4}, 7, {2, 4, 7}},
        {"equal to last", {2, 4}, 4, {2, 4}}, {"equal to inner", {2, 4, 6}, 2, {2, 4, 6}},
    };
    // Each case builds a fresh set from its own start list, so one insert cannot carry into the
    // next case, and the label names the failing case.
    for (const Case &c : cases) {
        FlatSet<qint64> set(c.start);
        set.insert(c.value);
        EXPECT_EQ(set.list(), c.expected) << c.label;
    }
}

TEST(FlatSetTest, RemoveAndContains)
{
    FlatSet<qint64> set({1, 3, 5});
    // Removing a value that is not present leaves the set as it was, with no error.
    set.remove(4);
    EXPECT_EQ(set.list(), QList<qint64>({1, 3, 5}));
    set.remove(3);
    EXPECT_EQ(set.list(), QList<qint64>({1, 5}));
    EXPECT_TRUE(set.contains(5));
    EXPECT_FALSE(set.contains(3));
    EXPECT_FALSE(set.contains(9));
    set.remove(5);
    set.remove(1);
    EXPECT_TRUE(set.isEmpty());
}

} // namespace
} // namespace persistent_data_entities
