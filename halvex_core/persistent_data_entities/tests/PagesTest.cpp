/*
 * Tests how EntityIdToLastModifiedMap is cut into fixed-size pages. Each page carries its first
 * and last id and a SHA-1 over its own entries. The page list's checksum is a SHA-1 over the page
 * checksums in order. Expected hashes are rebuilt here from the raw entries, so any change in how
 * entries are laid out for hashing shows up. The file also covers sub-maps by inclusive id range,
 * EntityIdRange's null form, and AttachmentSet's sorted ids without repeats.
 */
#include "attachments/AttachmentSet.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"

#include "test_support/QtPrinters.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <gtest/gtest.h>

namespace persistent_data_entities {
namespace {

// Computed here independently: SHA-1 over id and time as 8 little-endian bytes each.
QByteArray sha1OfEntries(const QList<QPair<qint64, qint64>> &entries)
{
    QByteArray bytes;
    for (const auto &[id, time] : entries) {
        for (qint64 value : {id, time}) {
            char le[8];
            qToLittleEndian<qint64>(value, le);
            bytes.append(le, 8);
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Fills the public entityIdToLastModifiedUtcMillis field directly from id and time pairs.
EntityIdToLastModifiedMap mapOf(const QList<QPair<qint64, qint64>> &entries)
{
    EntityIdToLastModifiedMap map;
    for (const auto &[id, time] : entries)
        map.entityIdToLastModifiedUtcMillis.insert(id, time);
    return map;
}

// The five entries include a negative time, a time beyond 32 bits and a large gap before id 300.
// Hashing must therefore cover signs and the full 64-bit width, and pages follow entry count
// rather than id values.
const QList<QPair<qint64, qint64>> fiveEntries
    = {{1, 1000}, {2, -2}, {3, 1LL << 40}, {4, 4000}, {300, 5000}};

TEST(PagesTest, FiveEntriesTwoPerPage)
{
    // Page size 2 over five entries gives pages {1, 2}, {3, 4} and {300}; the last page is short
    // rather than padded.
    const EntityPageList pages = mapOf(fiveEntries).toEntityPageList(2);
    ASSERT_EQ(pages.pages().size(), 3);
    const QList<EntityPage> expected = {
        EntityPage(1, 2, sha1OfEntries(fiveEntries.mid(0, 2))),
        EntityPage(3, 4, sha1OfEntries(fiveEntries.mid(2, 2))),
        EntityPage(300, 300, sha1OfEntries(fiveEntries.mid(4, 1))),
    };
    EXPECT_EQ(pages.pages(), expected);
    // The list checksum hashes the concatenated 20-byte page checksums, not the entries
    // themselves.
    EXPECT_EQ(pages.checksum(),
              QCryptographicHash::hash(expected[0].checksum() + expected[1].checksum()
                                           + expected[2].checksum(),
                                       QCryptographicHash::Sha1));
    // Each page prints as first-last followed by its checksum in hex.
    EXPECT_EQ(pages.toString(),
              QStringLiteral("EntityPageList[{1-2:%1}, {3-4:%2}, {300-300:%3}]")
                  .arg(QString::fromLatin1(expected[0].checksum().toHex()),
                       QString::fromLatin1(expected[1].checksum().toHex()),
                       QString::fromLatin1(expected[2].checksum().toHex())));
}

TEST(PagesTest, PageSizesAndEmptyMaps)
{
    const EntityPageList empty = EntityIdToLastModifiedMap().toEntityPageList(2);
    EXPECT_TRUE(empty.pages().isEmpty());
    // An empty map yields no pages, yet it still has a checksum, the SHA-1 of zero bytes.
    EXPECT_EQ(empty.checksum(), QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1));

    // Page sizes of zero or below behave like size 1, giving one page per entry and five pages
    // here.
    for (qint64 pageSize : {0, -5, 1}) {
        const EntityPageList pages = mapOf(fiveEntries).toEntityPageList(pageSize);
        ASSERT_EQ(pages.pages().size(), 5) << pageSize;
        for (const EntityPage &page : pages.pages())
            EXPECT_EQ(page.firstEntityId(), page.lastEntityId());
    }
    EXPECT_EQ(mapOf(fiveEntries).toEntityPageList(5).pages().size(), 1);
    // A page size far beyond the entry count still yields one page.
    EXPECT_EQ(mapOf(fiveEntries).toEntityPageList(1LL << 40).pages().size(), 1);
}

TEST(PagesTest, OneChangedEntryChangesOnePageAndTheSummary)
{
    QList<QPair<qint64, qint64>> changed = fiveEntries;
    // Changing only the time of id 3 alters the second page's checksum and, through it, the list
    // checksum. The other two pages stay equal, so a differing page points to the id range that
    // changed.
    changed[2].second += 1;
    const EntityPageList before = mapOf(fiveEntries).toEntityPageList(2);
    const EntityPageList after = mapOf(changed).toEntityPageList(2);
    EXPECT_EQ(before.pages()[0], after.pages()[0]);
    EXPECT_NE(before.pages()[1], after.pages()[1]);
    EXPECT_EQ(before.pages()[2], after.pages()[2]);
    EXPECT_NE(before.checksum(), after.checksum());
}

TEST(PagesTest, SubMapsAndRanges)
{
    const EntityIdToLastModifiedMap map = mapOf({{100, 1}, {101, 2}, {200, 3}, {201, 4}});
    // Ranges include both ends, so 101..200 keeps both 101 and 200.
    EXPECT_EQ(map.subMap(EntityIdRange(101, 200)), mapOf({{101, 2}, {200, 3}}));
    // A range whose first id is above its last selects nothing.
    EXPECT_EQ(mapOf({{5, 1}, {7, 1}, {10, 1}}).subMap(EntityIdRange(10, 5)),
              EntityIdToLastModifiedMap());
    // A negative lower bound is accepted, and only ids up to 100 are kept.
    EXPECT_EQ(map.subMap(EntityIdRange(-50, 100)), mapOf({{100, 1}}));
    EXPECT_EQ(map.toString(), "EntityIdToLastModifiedMap[100:1, 101:2, 200:3, 201:4]");
    EXPECT_EQ(int64MapKeysAsFlatSet(map).list(), QList<qint64>({100, 101, 200, 201}));

    EXPECT_EQ(EntityIdRange().toString(), "EntityIdRange[Null]");
    EXPECT_EQ(EntityIdRange(101, 200).toString(), "EntityIdRange[101..200]");
    // For these checks the null range holds 0 but not 1, so it behaves like 0..0.
    EXPECT_TRUE(EntityIdRange().contains(0));
    EXPECT_FALSE(EntityIdRange().contains(1));
    EXPECT_TRUE(EntityIdRange(101, 200).contains(200));
    EXPECT_FALSE(EntityIdRange(101, 200).contains(201));
}

TEST(PagesTest, AttachmentSetIds)
{
    auto attachment = [](qint64 id) {
        return Attachment(id, 1, 1, AttachmentState::Initial, "f", 0, QByteArray(),
                          AttachmentProperties(), 0, 0);
    };
    // The repeated id 9 is kept once, and the ids come back ascending after the insert of 5.
    AttachmentSet set({attachment(9), attachment(2), attachment(9)});
    set.insert(attachment(5));
    EXPECT_EQ(set.attachmentIds().list(), QList<qint64>({2, 5, 9}));
}

} // namespace
} // namespace persistent_data_entities
