/*
 * Checks LruHash<QString> at capacities 2 and 3. It covers which id an insert evicts once the
 * capacity is exceeded, and that get counts as a use. It also covers that reinserting an id
 * replaces its value in place, that clear empties the hash and that it stays usable afterwards.
 * Finally, getOrLoad keeps a loaded value only when it is not empty.
 */
#include "storage_cache_impl/LruHash.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

using storage_cache_impl::LruHash;

namespace {


TEST(LruHashTest, EvictsTheLeastRecentlyInsertedOrHitRecord)
{
    LruHash<QString> hash(3);
    hash.insert(1, QStringLiteral("one"));
    hash.insert(2, QStringLiteral("two"));
    hash.insert(3, QStringLiteral("three"));
    // Reading id 1 makes it the most recently used, so inserting 4 below evicts 2, the oldest
    // untouched id, rather than 1.
    EXPECT_EQ(hash.get(1), QStringLiteral("one"));

    hash.insert(4, QStringLiteral("four"));

    EXPECT_EQ(hash.size(), 3);
    EXPECT_FALSE(hash.contains(2));
    EXPECT_TRUE(hash.contains(1));
    // A missing id reads as a default-constructed QString, which is indistinguishable here from a
    // stored empty value.
    EXPECT_EQ(hash.get(2), QString());
}

TEST(LruHashTest, ReinsertingAnIdReplacesItWithoutEvictingOthers)
{
    LruHash<QString> hash(2);
    hash.insert(1, QStringLiteral("one"));
    hash.insert(2, QStringLiteral("two"));
    // Reinserting 1 keeps the size at 2 and makes 1 the most recent, so inserting 3 next evicts 2.
    hash.insert(1, QStringLiteral("uno"));
    hash.insert(3, QStringLiteral("three"));

    EXPECT_EQ(hash.get(1), QStringLiteral("uno"));
    EXPECT_FALSE(hash.contains(2));
    hash.clear();
    EXPECT_EQ(hash.size(), 0);
    hash.insert(5, QStringLiteral("five"));
    EXPECT_EQ(hash.get(5), QStringLiteral("five"));
}

TEST(LruHashTest, GetOrLoadKeepsAFoundRecordAndAsksAgainForAMissingOne)
{
    LruHash<QString> hash(2);
    QList<qint64> loads;
    const auto load = [&loads](qint64 id) {
        loads.append(id);
        return id == 1 ? QStringLiteral("one") : QString();
    };

    EXPECT_EQ(hash.getOrLoad(1, load), QStringLiteral("one"));
    EXPECT_EQ(hash.getOrLoad(1, load), QStringLiteral("one"));
    EXPECT_EQ(hash.getOrLoad(2, load), QString());
    EXPECT_EQ(hash.getOrLoad(2, load), QString());

    // The second lookup of 1 is served from the hash, but both lookups of 2 call load because its
    // empty result was not kept, which also leaves the size at 1.
    EXPECT_EQ(loads, QList<qint64>({1, 2, 2}));
    EXPECT_EQ(hash.size(), 1);
}

} // namespace
