#include "sessions/IpV4AddressText.h"
#include "sessions/UserSessionSettings.h"

#include "serialization/ArgList.h"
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
    EXPECT_EQ(UserSessionSettings::fromByteArray(two.toByteArray()),
              UserSessionSettings(true, true, false));

    const UserSessionSettings all(false, true, true);
    EXPECT_EQ(UserSessionSettings::fromByteArray(all.toByteArray()), all);
    EXPECT_EQ(criticalCount(), 0);

    ArgList mistyped;
    mistyped.appendBool(true);
    mistyped.appendInt8(1);
    EXPECT_TRUE(UserSessionSettings::fromByteArray(mistyped.toByteArray()).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 1);

    ArgList mistypedThird = two;
    mistypedThird.appendInt8(1);
    EXPECT_TRUE(UserSessionSettings::fromByteArray(mistypedThird.toByteArray()).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 2);

    EXPECT_TRUE(UserSessionSettings::fromByteArray("\x01").isNull());
    EXPECT_EQ(criticalCountStartingWith("Cannot create ArgList from QByteArray"), 1);
}

TEST_F(SessionRecordsTest, SettingsDifferByTheNullFlagAlone)
{
    EXPECT_NE(UserSessionSettings(), UserSessionSettings(false, false, false));
    EXPECT_EQ(UserSessionSettings(true, false, true).toString(),
              "UserSessionSettings[m_isVoiceEchoEnabled=true, m_isScreenSharingEchoEnabled=false, "
              "m_isVideoEchoEnabled=true]");
}

TEST_F(SessionRecordsTest, IpV4AddressText)
{
    EXPECT_EQ(ipV4AddressToString(0), "0.0.0.0");
    EXPECT_EQ(ipV4AddressToString(4294967295u), "255.255.255.255");
    EXPECT_EQ(ipV4AddressToString(0xC0A80101u), "192.168.1.1");
    EXPECT_EQ(ipV4AddressToString(0x0A00FF07u), "10.0.255.7");
}

} // namespace
