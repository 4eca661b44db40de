/*
 * Tests how a DirectoryFieldMapping, which gives an attribute name for each UserPropertyKey, is
 * written to and read from an ArgList blob of int16 keys and names, and how it prints. Each test
 * also counts the critical log lines that reading produced.
 */
#include "server_properties/DirectoryFieldMapping.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using DirectoryFieldMappingTest = test_support::LogCapturingTest;

TEST_F(DirectoryFieldMappingTest, DefaultMappingBlobInKeyOrder)
{
    const DirectoryFieldMapping mapping = DirectoryFieldMapping::defaultMapping();
    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(mapping.toByteArray(), &args));
    EXPECT_EQ(args.count(), 28);
    qint16 key = 0;
    QString name;
    ASSERT_TRUE(args.getInt16(0, &key) && args.getString(1, &name));
    EXPECT_EQ(key, 1);
    // Title, key 1, is written even though its name is empty, so an unnamed key still takes its
    // pair.
    EXPECT_EQ(name, "");
    ASSERT_TRUE(args.getInt16(2, &key) && args.getString(3, &name));
    EXPECT_EQ(key, 2);
    EXPECT_EQ(name, "givenName");

    EXPECT_EQ(DirectoryFieldMapping::fromByteArray(mapping.toByteArray()), mapping);
    EXPECT_EQ(mapping.attributeName(UserPropertyKey::LastName), "sn");
    EXPECT_EQ(mapping.attributeName(UserPropertyKey::UserAvatar), "thumbnailPhoto");
    // A key the default leaves unnamed reads back as an empty name.
    EXPECT_EQ(mapping.attributeName(UserPropertyKey::PersonalGlobalPermissions), "");
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DirectoryFieldMappingTest, ReadingKeepsUnnamedKeysEmpty)
{
    ArgList lastNameOnly;
    // Key 4 is LastName.
    lastNameOnly.appendInt16(4);
    lastNameOnly.appendString("surname");
    const DirectoryFieldMapping mapping
        = DirectoryFieldMapping::fromByteArray(lastNameOnly.toByteArray());
    DirectoryFieldMapping expected;
    expected.setAttributeName(UserPropertyKey::LastName, "surname");
    EXPECT_EQ(mapping, expected);
    // An empty blob gives the default-constructed mapping and no critical line.
    EXPECT_EQ(DirectoryFieldMapping::fromByteArray({}), DirectoryFieldMapping());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DirectoryFieldMappingTest, UnknownKeyIsStoredUnderUndefined)
{
    ArgList unknownKey;
    unknownKey.appendInt16(99);
    unknownKey.appendString("x");
    const DirectoryFieldMapping mapping
        = DirectoryFieldMapping::fromByteArray(unknownKey.toByteArray());
    // 99 matches no UserPropertyKey, so fromInt falls back to Undefined and the name lands there.
    EXPECT_EQ(mapping.attributeName(UserPropertyKey::Undefined), "x");
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue: 99"), 1);
}

TEST_F(DirectoryFieldMappingTest, TruncatedBlobDropsEverything)
{
    ArgList truncated;
    truncated.appendInt16(4);
    truncated.appendString("surname");
    // A trailing key with no name after it makes the whole blob unreadable, even the complete
    // LastName pair before it.
    truncated.appendInt16(2);
    EXPECT_EQ(DirectoryFieldMapping::fromByteArray(truncated.toByteArray()),
              DirectoryFieldMapping());
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(DirectoryFieldMappingTest, TextFormInKeyOrder)
{
    // Entries print as Name=attribute in key order, empty names included.
    EXPECT_TRUE(DirectoryFieldMapping().toString().startsWith(
        "DirectoryFieldMapping[Title=, FirstName=, "));
    EXPECT_TRUE(DirectoryFieldMapping::defaultMapping().toString().endsWith(
        "PostalAddresses=streetAddress, UserAvatar=thumbnailPhoto]"));
}

} // namespace
