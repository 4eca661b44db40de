/*
 * Tests session records: settings stored as an ArgList of two or three bools, dotted text for an
 * IPv4 number, snapshot properties in an ArgMap, and the text form of session info. Settings
 * reading is strict and returns null, with a logged line, on any mistyped argument. Snapshot
 * reading falls back to defaults instead.
 */
#include "sessions/IpV4AddressText.h"
#include "sessions/UserSessionInfo.h"
#include "sessions/UserSessionSettings.h"
#include "sessions/UserSessionSnapshotProperties.h"

#include "serialization/ArgList.h"
#include "serialization/ArgMap.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using SessionRecordsTest = test_support::LogCapturingTest;

TEST_F(SessionRecordsTest, SettingsFromTwoOrThreeSwitches)
{
    ArgList two;
    two.appendBool(true);
    two.appendBool(true);
    // A two-bool list is accepted, and the missing third switch reads as false.
    EXPECT_EQ(UserSessionSettings::fromByteArray(two.toByteArray()),
              UserSessionSettings(true, true, false));

    const UserSessionSettings all(false, true, true);
    EXPECT_EQ(UserSessionSettings::fromByteArray(all.toByteArray()), all);
    EXPECT_EQ(criticalCount(), 0);

    ArgList mistyped;
    mistyped.appendBool(true);
    mistyped.appendInt8(1);
    // An int8 where the second bool belongs makes the whole record null and logs one Wrong args:
    // line.
    EXPECT_TRUE(UserSessionSettings::fromByteArray(mistyped.toByteArray()).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 1);

    ArgList mistypedThird = two;
    mistypedThird.appendInt8(1);
    // The same happens when only the third argument is mistyped.
    EXPECT_TRUE(UserSessionSettings::fromByteArray(mistypedThird.toByteArray()).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 2);

    // Bytes that do not form an ArgList give null and log their own critical line.
    EXPECT_TRUE(UserSessionSettings::fromByteArray("\x01").isNull());
    EXPECT_EQ(criticalCountStartingWith("Cannot create ArgList from QByteArray"), 1);
    // This reader's lines carry no source location, unlike most others.
    for (const test_support::CapturedLogLine &line : logs().lines())
        EXPECT_TRUE(line.function.isEmpty()) << line.text.toStdString();
}

TEST_F(SessionRecordsTest, SettingsDifferByTheNullFlagAlone)
{
    // A default record is null, so it differs from one built with every switch off.
    EXPECT_NE(UserSessionSettings(), UserSessionSettings(false, false, false));
    EXPECT_EQ(UserSessionSettings(true, false, true).toString(),
              "UserSessionSettings[m_isVoiceEchoEnabled=true, m_isScreenSharingEchoEnabled=false, "
              "m_isVideoEchoEnabled=true]");
}

TEST_F(SessionRecordsTest, IpV4AddressText)
{
    EXPECT_EQ(ipV4AddressToString(0), "0.0.0.0");
    EXPECT_EQ(ipV4AddressToString(4294967295u), "255.255.255.255");
    // The most significant byte comes first: 0xC0A80101 splits into C0, A8, 01 and 01, printed as
    // 192.168.1.1.
    EXPECT_EQ(ipV4AddressToString(0xC0A80101u), "192.168.1.1");
    EXPECT_EQ(ipV4AddressToString(0x0A00FF07u), "10.0.255.7");
}

TEST_F(SessionRecordsTest, SnapshotPropertiesRoundTrip)
{
    const QList<UserSessionSnapshotProperties> values = {
        UserSessionSnapshotProperties(ClientType::iOS, "device", "voip", "key", true),
        UserSessionSnapshotProperties(ClientType::Web, {}, {}, {}, false),
    };
    for (const UserSessionSnapshotProperties &value : values)
        EXPECT_TRUE(UserSessionSnapshotProperties::fromByteArray(value.toByteArray()) == value);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SessionRecordsTest, SnapshotPropertiesFromMissingKeysAndGarbage)
{
    // Missing keys and unparsable bytes both yield default properties and log no critical line.
    EXPECT_TRUE(UserSessionSnapshotProperties::fromByteArray({})
                == UserSessionSnapshotProperties());
    EXPECT_TRUE(UserSessionSnapshotProperties::fromByteArray("\x33garbage")
                == UserSessionSnapshotProperties());
    EXPECT_EQ(criticalCount(), 0);

    ArgMap unknownClientType;
    // Key 1 holds the client type. An unknown number becomes Unknown and logs once.
    unknownClientType.insertInt8(1, 99);
    EXPECT_EQ(UserSessionSnapshotProperties::fromByteArray(unknownClientType.toByteArray())
                  .clientType(),
              ClientType::Unknown);
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue: 99"), 1);
}

TEST_F(SessionRecordsTest, SessionInfoText)
{
    EXPECT_EQ(UserSessionInfo().toString(), "UserSessionInfo[Null]");
    // The id hash prints in hex, the address in dotted form and the client type as its number,
    // here 4 for Android.
    EXPECT_EQ(UserSessionInfo(QByteArray::fromHex("0aff"), 1234, 0xC0A80101u, ClientType::Android)
                  .toString(),
              "UserSessionInfo[m_userSessionIdHash=0aff, m_userSessionCreatedUtcInMillis=1234, "
              "m_clientIpV4Address=192.168.1.1, m_clientType=4]");
}

} // namespace
