/*
 * Round-trips flat and nested qint64-keyed hashes through StorageCacheUtil's byte-array form. It
 * also checks that empty input gives empty output in both directions, and that a pair whose value
 * is not bytes fails the read, logs once and leaves the output hash untouched.
 */
#include "storage_cache_impl/StorageCacheUtil.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using storage_cache_impl::StorageCacheUtil;

namespace {

using StorageCacheUtilTest = test_support::LogCapturingTest;

TEST_F(StorageCacheUtilTest, HashesComeBackAsWritten)
{
    // The keys cover a negative value, a null value and a key beyond 32 bits (1 << 40 =
    // 1099511627776), so all 64 bits of a key must survive.
    const QHash<qint64, QByteArray> flat {{1, "a"}, {-7, QByteArray()}, {1LL << 40, "long"}};
    // The inner hash under key 20 is empty, so an empty nested value must come back as well.
    const QHash<qint64, QHash<qint64, QByteArray>> nested {{10, flat}, {20, {}}};

    QHash<qint64, QByteArray> flatRead;
    QHash<qint64, QHash<qint64, QByteArray>> nestedRead;
    ASSERT_TRUE(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(flat), &flatRead));
    ASSERT_TRUE(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(nested), &nestedRead));

    EXPECT_EQ(flatRead, flat);
    EXPECT_EQ(nestedRead, nested);
    EXPECT_EQ(StorageCacheUtil::toByteArray(QHash<qint64, QByteArray>()), QByteArray());
    // flatRead still holds the three pairs read at the top; isEmpty afterwards shows that reading
    // an empty array clears the output.
    EXPECT_TRUE(StorageCacheUtil::fromByteArray(QByteArray(), &flatRead));
    EXPECT_TRUE(flatRead.isEmpty());
}

TEST_F(StorageCacheUtilTest, AnUnreadablePairIsLoggedAndLeavesTheOutputAlone)
{
    // A key followed by a string instead of a byte array: the key reads, the value does not.
    ArgList args;
    args.appendInt64(1);
    args.appendString(QStringLiteral("not bytes"));
    QHash<qint64, QByteArray> out {{5, "kept"}};

    EXPECT_FALSE(StorageCacheUtil::fromByteArray(args.toByteArray(), &out));

    EXPECT_EQ(out, (QHash<qint64, QByteArray> {{5, "kept"}}));
    // Exactly one critical message is expected for the single unreadable pair.
    EXPECT_EQ(criticalCount(), 1);
}

} // namespace
