/*
 * Tests the enumeration wrapper classes. fromInt must map each number of a class's table to its
 * named value without logging, while any other number falls back to one fixed value and logs one
 * critical line in the class's own wording. name() of an unlisted stored value must log and return
 * the number. allValues must ascend and be one shared list, and the tests also cover the status
 * changes UserStatus permits, the defaults and equality. Expected log texts are matched exactly,
 * so rewording a message breaks these tests.
 */
#include "enumerations/AttachmentState.h"
#include "enumerations/IssueStatus.h"
#include "enumerations/IssueType.h"
#include "enumerations/PermissionState.h"
#include "enumerations/RoomType.h"
#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessagePriority.h"
#include "enumerations/TextMessageType.h"
#include "enumerations/UserPropertyKey.h"
#include "enumerations/UserStatus.h"

#include "EntityPrinters.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

// Pins each wrapper's size: a change of its value type stops the build here.
static_assert(sizeof(UserStatus) == 1 && sizeof(AttachmentState) == 1);
// TextMessageType needs two bytes to hold 256 and 512.
static_assert(sizeof(TextMessageType) == 2 && sizeof(UserPropertyKey) == 2);

class EnumerationsTest : public LogCapturingTest
{
protected:
    // The name of fromInt(number) and the one line logged meanwhile (empty when none).
    template<typename E> static std::function<QString(int)> nameOfFromInt()
    {
        // Type erasure: one Case type can then hold fromInt of any enumeration.
        return [](int number) {
            return E::fromInt(number).name();
        };
    }

    QString onlyCriticalLine()
    {
        const auto lines = logs().linesOfType(QtCriticalMsg);
        // Anything but exactly one critical line shows as a count, such as "0 lines", so the
        // failure tells what went wrong.
        return lines.size() == 1 ? lines.first().text : QString::number(lines.size()) + " lines";
    }
};

TEST_F(EnumerationsTest, NumbersOutsideTheTableAreLoggedWithTheClassTextAndFallBack)
{
    struct Case
    {
        const char *enumeration;
        std::function<QString(int)> nameOfFromInt;
        int number;
        QString expectedName;
        // The wording differs by class: some log intValue, others value.
        QString expectedLog;
    };
    // 65536 + 256 = 65792 would read as 256, Issue, if cut to 16 bits, and 257 as 1, Public, if
    // cut to 8; the expected fallbacks show the full int is checked.
    const QList<Case> cases = {
        {"UserStatus", nameOfFromInt<UserStatus>(), 3, "Suspended", "Unexpected intValue: 3"},
        {"UserStatus", nameOfFromInt<UserStatus>(), -1, "Suspended", "Unexpected intValue: -1"},
        {"TextMarkupType", nameOfFromInt<TextMarkupType>(), 0, "TextPlain", "Unexpected value: 0"},
        {"TextMarkupType", nameOfFromInt<TextMarkupType>(), 6, "TextPlain", "Unexpected value: 6"},
        {"TextMessagePriority", nameOfFromInt<TextMessagePriority>(), 6, "Normal",
         "Unexpected value: 6"},
        {"TextMessagePriority", nameOfFromInt<TextMessagePriority>(), -1, "Normal",
         "Unexpected value: -1"},
        {"TextMessageType", nameOfFromInt<TextMessageType>(), 1, "Regular", "Unexpected value: 1"},
        {"TextMessageType", nameOfFromInt<TextMessageType>(), 65536 + 256, "Regular",
         "Unexpected value: 65792"},
        {"IssueType", nameOfFromInt<IssueType>(), 0, "Task", "Unexpected value: 0"},
        {"IssueType", nameOfFromInt<IssueType>(), 8, "Task", "Unexpected value: 8"},
        {"IssueStatus", nameOfFromInt<IssueStatus>(), 6, "Backlog", "Unexpected value: 6"},
        {"IssueStatus", nameOfFromInt<IssueStatus>(), 0, "Backlog", "Unexpected value: 0"},
        {"RoomType", nameOfFromInt<RoomType>(), -1, "Private", "Unexpected value: -1"},
        {"RoomType", nameOfFromInt<RoomType>(), 257, "Private", "Unexpected value: 257"},
        {"UserPropertyKey", nameOfFromInt<UserPropertyKey>(), 18, "Undefined",
         "Unexpected intValue: 18"},
        {"PermissionState", nameOfFromInt<PermissionState>(), 7, "Inherited",
         "Unexpected intValue: 7"},
        {"PermissionState", nameOfFromInt<PermissionState>(), 258, "Inherited",
         "Unexpected intValue: 258"},
        {"AttachmentState", nameOfFromInt<AttachmentState>(), 6, "Initial",
         "Unexpected intValue: 6"},
        {"AttachmentState", nameOfFromInt<AttachmentState>(), 0, "Initial",
         "Unexpected intValue: 0"},
        {"AttachmentState", nameOfFromInt<AttachmentState>(), 16, "Initial",
         "Unexpected intValue: 16"},
    };
    for (const Case &c : cases) {
        // Cleared per case so each case sees only its own lines.
        logs().clear();
        // The streamed class and number name the failing case.
        EXPECT_EQ(c.nameOfFromInt(c.number), c.expectedName) << c.enumeration << " " << c.number;
        EXPECT_EQ(onlyCriticalLine(), c.expectedLog) << c.enumeration << " " << c.number;
    }
}

TEST_F(EnumerationsTest, EveryNumberOfTheTableKeepsItsValueSilently)
{
    struct Case
    {
        std::function<QString(int)> nameOfFromInt;
        QList<int> numbers;
        QStringList names;
    };
    // Numbers pair with names in order, and the gaps are real: IssueStatus has no 6 and
    // AttachmentState starts 1, 5, 7.
    const QList<Case> cases = {
        {nameOfFromInt<UserStatus>(), {0, 1, 2}, {"Active", "Suspended", "DeletionInProgress"}},
        {nameOfFromInt<TextMarkupType>(),
         {1, 2, 3, 4, 5},
         {"TextPlain", "TextHtml", "TextMarkdown", "TextCode", "TextLatex"}},
        {nameOfFromInt<TextMessagePriority>(),
         {0, 1, 2, 3, 4, 5},
         {"Blocker", "Critical", "High", "Normal", "Low", "Trivial"}},
        {nameOfFromInt<TextMessageType>(), {0, 256, 512}, {"Regular", "Issue", "Meeting"}},
        {nameOfFromInt<IssueType>(),
         {1, 2, 3, 4, 5, 6, 7},
         {"Task", "Subtask", "Bug", "Epic", "Story", "FeatureRequest", "MergeRequest"}},
        {nameOfFromInt<IssueStatus>(),
         {1, 2, 3, 4, 5, 7},
         {"Backlog", "ToDo", "InProgress", "ToVerify", "Done", "Declined"}},
        {nameOfFromInt<RoomType>(), {0, 1}, {"Private", "Public"}},
        {nameOfFromInt<PermissionState>(), {0, 1, 2}, {"Denied", "Granted", "Inherited"}},
        {nameOfFromInt<AttachmentState>(),
         {1, 5, 7, 8, 9, 12, 13, 14, 15},
         {"Initial", "ChecksumCalculationOnClientSideInProgress",
          "ChecksumCalculationOnClientSideFailed", "UploadFromClientToServerInProgress",
          "UploadFromClientToServerFailed", "ChecksumVerificationOnServerSideInProgress",
          "ChecksumVerificationOnServerSideMismatch", "ChecksumVerificationOnServerSideFailed",
          "ReadyForDownloadFromServerToClient"}},
        {nameOfFromInt<UserPropertyKey>(),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         {"Undefined", "Title", "FirstName", "MiddleName", "LastName", "Nickname", "DateOfBirth",
          "JobTitle", "JobDepartment", "JobDescription", "PhoneNumbers", "EmailAddresses",
          "SocialProfileUrls", "PostalAddresses", "PersonalGlobalPermissions",
          "IsUserForcedToChangeItsPassword", "IsUserFromDirectoryServer", "UserAvatar"}},
    };
    // Each case builds the names of all its numbers and compares the lists at once.
    for (const Case &c : cases) {
        QStringList names;
        for (int number : c.numbers)
            names.append(c.nameOfFromInt(number));
        EXPECT_EQ(names, c.names);
    }
    // Valid numbers log nothing, across all cases.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(EnumerationsTest, NameOfAnUnknownStoredNumberIsLoggedAndGivesTheNumber)
{
    // Casting to Value bypasses fromInt, so nothing is logged until name() meets the unlisted
    // number.
    EXPECT_EQ(UserStatus(UserStatus::Value(9)).name(), "9");
    EXPECT_EQ(TextMessageType(TextMessageType::Value(-300)).name(), "-300");
    // Most classes log the number as a quoted text, a few as a plain number.
    EXPECT_EQ(AttachmentState(AttachmentState::Value(-2)).name(), "-2");
    // Three names give three critical lines, in call order.
    const auto lines = logs().linesOfType(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).text, "Unexpected m_value: \"9\"");
    EXPECT_EQ(lines.at(1).text, "Unexpected m_value: \"-300\"");
    EXPECT_EQ(lines.at(2).text, "Unexpected m_value: -2");
}

TEST_F(EnumerationsTest, AllValuesAscend)
{
    auto names = [](const auto &values) {
        QStringList list;
        for (const auto &value : values)
            list.append(value.name());
        return list;
    };
    // The order is numeric, so Declined, 7, follows Done, 5.
    EXPECT_EQ(names(IssueStatus::allValues()),
              QStringList({"Backlog", "ToDo", "InProgress", "ToVerify", "Done", "Declined"}));
    EXPECT_EQ(names(UserStatus::allValues()),
              QStringList({"Active", "Suspended", "DeletionInProgress"}));
    EXPECT_EQ(names(PermissionState::allValues()), QStringList({"Denied", "Granted", "Inherited"}));
    EXPECT_EQ(IssueType::allValues().size(), 7);
    const QList<UserPropertyKey> keys = UserPropertyKey::allValues();
    // 18 keys, numbered 0 to 17.
    ASSERT_EQ(keys.size(), 18);
    EXPECT_EQ(keys.first(), UserPropertyKey::Undefined);
    EXPECT_EQ(keys.last(), UserPropertyKey::UserAvatar);
    // The same address twice: allValues returns a reference to one list, not a new copy per call.
    EXPECT_EQ(&UserStatus::allValues(), &UserStatus::allValues());
}

TEST_F(EnumerationsTest, UserStatusTransitions)
{
    const UserStatus::Value statuses[]
        = {UserStatus::Active, UserStatus::Suspended, UserStatus::DeletionInProgress};
    // Rows are the current status and columns the new one, both in the order of statuses. No
    // status may change to itself, and DeletionInProgress may only go to Suspended.
    const bool expected[3][3] = {
        {false, true, true},
        {true, false, true},
        {false, true, false},
    };
    // Nine pairs, each reported with its indices on failure.
    for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
            EXPECT_EQ(UserStatus(statuses[from]).isTransitionAllowed(statuses[to]),
                      expected[from][to])
                << from << " to " << to;
        }
    }
    // An unlisted current status permits only DeletionInProgress and logs nothing.
    const UserStatus unknown(UserStatus::Value(5));
    EXPECT_FALSE(unknown.isTransitionAllowed(UserStatus::Active));
    EXPECT_FALSE(unknown.isTransitionAllowed(UserStatus::Suspended));
    EXPECT_TRUE(unknown.isTransitionAllowed(UserStatus::DeletionInProgress));
    EXPECT_EQ(criticalCount(), 0);

    for (UserStatus::Value current : statuses)
        EXPECT_FALSE(UserStatus(current).isTransitionAllowed(UserStatus::Value(3)));
    EXPECT_EQ(criticalCountStartingWith("Unexpected newValue: 3"), 3);
}

TEST_F(EnumerationsTest, EqualityAndDefaults)
{
    // RoomType defaults to Private, number 0, but PermissionState defaults to Inherited, number 2.
    EXPECT_EQ(RoomType(), RoomType::Private);
    EXPECT_EQ(PermissionState(), PermissionState::Inherited);
    EXPECT_NE(RoomType(RoomType::Public), RoomType::Private);
    // fromInt(512) is Meeting, and toInt gives back the same 512.
    EXPECT_EQ(TextMessageType::fromInt(512).value(), TextMessageType::Meeting);
    EXPECT_EQ(TextMessageType::fromInt(512).toInt(), 512);
}

} // namespace
} // namespace persistent_data_entities
