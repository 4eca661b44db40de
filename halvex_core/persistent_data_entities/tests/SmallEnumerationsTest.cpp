/*
 * Pins the number-to-name tables of several small enumerations, what each does with a number it
 * does not know, and the logging that goes with it. fromInt maps an unknown number to a fallback
 * value. A value built straight from an unknown number keeps it and names itself by that number.
 * The transfer-task records are checked for their null and text forms.
 */
#include "enumerations/ClientType.h"
#include "enumerations/LocalDataItemDataType.h"
#include "enumerations/PresenceStatus.h"
#include "enumerations/ServerPropertyType.h"
#include "transfer_tasks/AttachmentDownloadTask.h"
#include "transfer_tasks/AttachmentUploadTask.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using SmallEnumerationsTest = test_support::LogCapturingTest;

// fromInt of every number from -1 to 13: its name, or the fallback after one
// log line.
template<typename E> QStringList namesFromMinusOneTo13()
{
    QStringList names;
    for (int number = -1; number <= 13; ++number)
        names.append(E::fromInt(number).name());
    return names;
}

TEST_F(SmallEnumerationsTest, NumbersNamesAndFallbacks)
{
    // Nine numbers fall back to Unknown, but only eight log a line, so one of the fallbacks is
    // quiet.
    EXPECT_EQ(namesFromMinusOneTo13<ClientType>().join(','),
              "Unknown,Unknown,Windows,MacOS,LinuxDesktop,Android,iOS,Web,Unknown,Unknown,Unknown,"
              "Unknown,Unknown,Unknown,Unknown");
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue:"), 8);
    // 4 is a gap between Away and BusyWorking, and it logs its own line.
    EXPECT_EQ(namesFromMinusOneTo13<PresenceStatus>().join(','),
              "Undefined,Undefined,Offline,Available,Away,Undefined,BusyWorking,Sleeping,"
              "BusyMeeting,Undefined,Undefined,Undefined,Undefined,Undefined,Undefined");
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue: 4"), 1);
    EXPECT_EQ(namesFromMinusOneTo13<ServerPropertyType>().join(','),
              "Undefined,Undefined,BasicGlobalPermissions,WebApiAccessTokens,"
              "BasicPublicRoomPermissions,BasicPrivateRoomPermissions,Undefined,ServerSslOptions,"
              "PushNotificationOptions,DirectoryServerOptions,SmtpServerOptions,"
              "UserSelfRegistrationOptions,HalvexServerId,SelfSignedSslCertificateOptions,"
              "Undefined");
    EXPECT_EQ(namesFromMinusOneTo13<LocalDataItemDataType>().join(','),
              "Undefined,Undefined,TextMessagesReadTimestamps,StorageCache,KnownLoginSources,"
              "Undefined,Undefined,Undefined,Undefined,Undefined,Undefined,Undefined,Undefined,"
              "Undefined,Undefined");
    // Only 2 has a name of its own; every other number falls back to Active.
    EXPECT_EQ(namesFromMinusOneTo13<AttachmentUploadTaskState>().join(','),
              "Active,Active,Active,Paused,Active,Active,Active,Active,Active,Active,Active,Active,"
              "Active,Active,Active");
    EXPECT_EQ(namesFromMinusOneTo13<AttachmentDownloadTaskState>().join(','),
              "Active,Active,Active,Paused,Completed,Active,Active,Active,Active,Active,Active,"
              "Active,Active,Active,Active");
    // Across the calls above, number 5 produces four lines that start with this prefix.
    EXPECT_EQ(criticalCountStartingWith("Unexpected value: 5"), 4);
}

TEST_F(SmallEnumerationsTest, UnknownStoredNumbersAreNamedByTheirNumber)
{
    // Built straight from a number it does not know, the value names itself by that number and
    // logs one line.
    EXPECT_EQ(ClientType(ClientType::Value(9)).name(), "9");
    EXPECT_EQ(criticalCountStartingWith("Unexpected m_value: 9"), 1);
    EXPECT_EQ(PresenceStatus(PresenceStatus::Value(4)).name(), "4");
    EXPECT_EQ(criticalCountStartingWith("Unexpected m_value: 4"), 1);
    EXPECT_EQ(AttachmentUploadTaskState(AttachmentUploadTaskState::Value(3)).name(), "3");
    // This enumeration's line puts the number in quotes.
    EXPECT_EQ(criticalCountStartingWith("Unexpected m_value: \"3\""), 1);
}

TEST_F(SmallEnumerationsTest, PresenceLogLinesCarryNoSourceLocation)
{
    // Both numbers are unknown to their enumeration, so each call logs one line; only the
    // ClientType line names the calling function.
    PresenceStatus::fromInt(4);
    ClientType::fromInt(7);
    ASSERT_EQ(logs().lines().size(), 2);
    EXPECT_TRUE(logs().lines().at(0).function.isEmpty());
    EXPECT_FALSE(logs().lines().at(1).function.isEmpty());
}

TEST_F(SmallEnumerationsTest, OnlyPhonesAreMobile)
{
    QStringList mobile;
    // The range 0 to 6 covers Unknown and all six named client types.
    for (int number = 0; number <= 6; ++number) {
        if (ClientType::fromInt(number).isMobile())
            mobile.append(ClientType::fromInt(number).name());
    }
    EXPECT_EQ(mobile, QStringList({"Android", "iOS"}));
}

TEST_F(SmallEnumerationsTest, TransferTasks)
{
    EXPECT_EQ(AttachmentUploadTask().toString(), "AttachmentUploadTask[Null]");
    EXPECT_EQ(AttachmentDownloadTask().toString(), "AttachmentDownloadTask[Null]");
    // A null upload task still reports the Active state.
    EXPECT_EQ(AttachmentUploadTask().state(), AttachmentUploadTaskState::Active);
    // The path prints as given, spaces included, with no quoting.
    EXPECT_EQ(AttachmentDownloadTask(5, "/tmp/a b.txt", AttachmentDownloadTaskState::Completed)
                  .toString(),
              "AttachmentDownloadTask[m_attachmentId=5, m_filePathName=/tmp/a b.txt, "
              "m_state.name()=Completed]");
}

} // namespace
