/*
 * Tests the user messages: how each request or response reads bodies with missing, extra or
 * wrongly typed entries, that an import list fails the whole request unless every entry reads as a
 * user, and that passwords reach failure logs only as lengths. Cases are built with bodyOf,
 * request id first, and the fixture's log capture counts critical lines by prefix.
 */
#include "BodyCases.h"
#include "messages/users/UserMessageGroup.h"
#include "records/UserToImportSerializer.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserStatus;

namespace {

// The error field responses print when their error entry decodes to NoError.
const QString noErrorField
    = QStringLiteral("error()=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

class UserMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(UserMessagesTest, bodiesReadByTheirClassRules)
{
    // Default user properties print this way; cases whose properties are missing or unreadable
    // expect it.
    const QString defaultProperties = UserProperties().toString();
    // A missing or non-blob properties entry falls back to defaults, but a profile request without
    // its fields entry is Null; status numbers outside the table, 7 and 0xFF as -1, read as
    // Suspended, while a status sent as Int32 is Null; id lists keep their order and repeats.
    const DecodedTextCase cases[] = {
        {"account without personal details", &decodedText<CreateUserRequest>,
         bodyOf(1, QStringLiteral("ann"), QStringLiteral("secret")),
         "CreateUserRequest[m_userName=ann, m_password.length()=6, m_userProperties="
             + defaultProperties + "]"},
        {"account with personal details of another type", &decodedText<CreateUserRequest>,
         bodyOf(1, QStringLiteral("ann"), QStringLiteral("secret"), QStringLiteral("not a blob")),
         "CreateUserRequest[m_userName=ann, m_password.length()=6, m_userProperties="
             + defaultProperties + "]"},
        {"profile without its fields", &decodedText<SetUserProfileFieldsRequest>,
         bodyOf(1, qint64(12)),
         "SetUserProfileFieldsRequest[Null]"},
        {"profile fields that are no blob", &decodedText<SetUserProfileFieldsRequest>,
         bodyOf(1, qint64(12), QByteArray("\xee", 1)),
         "SetUserProfileFieldsRequest[m_userId=12, m_userProfileFields=" + defaultProperties + "]"},
        {"unknown status", &decodedText<SetUserStatusRequest>, bodyOf(1, qint64(12), qint8(7)),
         "SetUserStatusRequest[m_userId=12, m_userStatus.name()=Suspended]"},
        {"status byte 0xFF", &decodedText<SetUserStatusRequest>, bodyOf(1, qint64(12), qint8(0xFF)),
         "SetUserStatusRequest[m_userId=12, m_userStatus.name()=Suspended]"},
        {"status of another integer type", &decodedText<SetUserStatusRequest>,
         bodyOf(1, qint64(12), 0),
         "SetUserStatusRequest[Null]"},
        {"no user ids", &decodedText<UsersByUserIdsRequest>, bodyOf(1, QList<qint64>{}),
         "UsersByUserIdsRequest[requestId()=1, m_userIds={}]"},
        {"user ids in order, repeated", &decodedText<UsersByUserIdsRequest>, bodyOf(1, QList<qint64>{3, -4, 3}),
         "UsersByUserIdsRequest[requestId()=1, m_userIds={3,-4,3}]"},
        {"no thumbnails", &decodedText<UserThumbnailsRequest>, bodyOf(1, QList<qint64>{}),
         "UserThumbnailsRequest[m_userIds.size()=0]"},
        {"passwords", &decodedText<SetUserPasswordRequest>, bodyOf(1, qint64(3), QStringLiteral("old"), QStringLiteral("n\u00e9w!!")),
         "SetUserPasswordRequest[m_userId=3, m_currentPassword.length()=3, "
         "m_newPassword.length()=5]"},
        {"picture of a negative time", &decodedText<UserPictureRequest>, bodyOf(1, qint64(3), qint64(-5)),
         "UserPictureRequest[requestId()=1, m_userId=3, m_userPictureLastModifiedUtcMillis=-5]"},
        {"name availability", &decodedText<IsUserNameAvailableResponse>, bodyOf(2, true),
         "IsUserNameAvailableResponse[requestId()=2, " + noErrorField + ", m_isUserNameAvailable=true]"},
        {"import answer without its error entry", &decodedText<ImportUsersResponse>,
         bodyOf(2), "ImportUsersResponse[Null]"},
    };
    // The two status numbers outside the table log Unexpected intValue; passwords print only their
    // length, so n, é, w and two exclamation marks count as 5.
    expectDecodedTexts(cases);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue:")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 3);
}

// Builds an account with the given name, password "pw", Active status, a false flag, default
// properties, the list {1} and an empty list.
UserToImport importedUser(const QString &name)
{
    return UserToImport(name, QStringLiteral("pw"), UserStatus::Active, false, UserProperties(),
                        {1}, {});
}

// Body of request id 8 and the serialized list of users.
ArgList importBody(const QByteArray &list)
{
    return bodyOf(8, QByteArray(list));
}

// An import either creates every account the administrator listed or none.
TEST_F(UserMessagesTest, importListThatIsNotWholeFailsTheRequest)
{
    // A serialized user is itself an entry list; re-reading ann and dropping its last entry gives
    // the six-entry user that must fail.
    const QByteArray ann = UserToImportSerializer::toByteArray(importedUser(QStringLiteral("ann")));
    ArgList sixEntries;
    ArgList::fromByteArray(ann, &sixEntries);
    sixEntries.removeLast();
    // Wraps each entry as a byte array in one list and lets a case append a foreign entry before
    // the list is serialized.
    const auto listOf = [](const QList<QByteArray> &entries,
                           const std::function<void(ArgList &)> &more = nullptr) {
        ArgList list;
        for (const QByteArray &entry : entries)
            list.appendByteArray(entry);
        if (more)
            more(list);
        return list.toByteArray();
    };
    struct Case
    {
        const char *name;
        QByteArray list;
        // Empty bytes read as zero users and succeed, but bytes that are no list, an Int64 entry,
        // an empty user entry or a truncated user each make the request null.
        qsizetype userCount; // -1: the request fails
    } cases[] = {
        {"two users", listOf({ann, ann}), 2},
        {"no users", QByteArray(), 0},
        {"bytes that are no list", QByteArray("\xee\x01", 2), -1},
        {"entry that is no user", listOf({ann}, [](ArgList &a) { a.appendInt64(5); }), -1},
        {"null user", listOf({ann, QByteArray()}), -1},
        {"user of six entries", listOf({ann, sixEntries.toByteArray()}), -1},
    };
    // Each failing case adds exactly one Wrong args line, so the running total is checked after
    // each failure.
    int failures = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ImportUsersRequest request = ImportUsersRequest::fromArgs(importBody(testCase.list));
        EXPECT_EQ(request.isNull(), testCase.userCount < 0);
        if (testCase.userCount < 0) {
            ++failures;
            EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), failures);
        } else {
            EXPECT_EQ(request.usersToImport().size(), testCase.userCount);
        }
    }
    EXPECT_EQ(criticalCount(), failures);
    // The request prints only the number of users, not their names or passwords.
    EXPECT_EQ(ImportUsersRequest::fromArgs(importBody(cases[0].list)).toString(),
              QStringLiteral("ImportUsersRequest[m_usersToImport.size()=2]"));
}

} // namespace

namespace {

// A body that does not read is logged with its entries; in a class that
// carries a password the texts show only their length, wherever the peer put
// them (a body without its request id moves every entry one place).
TEST_F(UserMessagesTest, passwordsNeverReachTheFailureLog)
{
    // Eleven characters long, so each hidden copy of it shows length 11.
    const QString password = QStringLiteral("Tr0ub4dor&3");
    struct Case
    {
        const char *description;
        std::function<bool(const ArgList &)> decodesToNull;
        ArgList body;
        QString expectedLine;
    };
    // Holds only the name and password, so each entry sits one place earlier than
    // CreateUserRequest reads it; both strings must still be hidden.
    ArgList withoutRequestId;
    withoutRequestId.appendString(QStringLiteral("bob"));
    withoutRequestId.appendString(password);
    // Request id, user id 7, the current password, then an Int8 where the new password's string
    // belongs.
    ArgList newPasswordMistyped;
    newPasswordMistyped.appendInt32(1);
    newPasswordMistyped.appendInt64(7);
    newPasswordMistyped.appendString(password);
    newPasswordMistyped.appendInt8(0);
    // A serialized user carrying the password followed by an Int64 that is no user, so the list
    // fails to read; the log shows the whole list only as a hidden byte array of its size.
    ArgList importWithForeignEntry;
    importWithForeignEntry.appendByteArray(
        UserToImportSerializer::toByteArray(UserToImport(QStringLiteral("ann"), password,
                                                         UserStatus::Active, false, {}, {}, {})));
    importWithForeignEntry.appendInt64(5);
    const QByteArray importList = importWithForeignEntry.toByteArray();
    const QList<Case> cases = {
        {"create user without request id",
         [](const ArgList &a) { return CreateUserRequest::fromArgs(a).isNull(); },
         withoutRequestId,
         "Wrong args: \"ArgList[String[hidden, length 3], String[hidden, length 11]]\""},
        {"password change with a mistyped new password",
         [](const ArgList &a) { return SetUserPasswordRequest::fromArgs(a).isNull(); },
         newPasswordMistyped,
         "Wrong args: \"ArgList[Int32:1, Int64:7, String[hidden, length 11], Int8:0]\""},
        {"import list that does not read",
         [](const ArgList &a) { return ImportUsersRequest::fromArgs(a).isNull(); },
         importBody(importList),
         QStringLiteral("Wrong args: \"ArgList[Int32:8, ByteArray[hidden, size %1]]\"")
                 .arg(importList.size())},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Clearing the log makes each case's failure line the first and only one.
        logs().clear();
        EXPECT_TRUE(testCase.decodesToNull(testCase.body));
        ASSERT_EQ(criticalCount(), 1);
        EXPECT_EQ(logs().lines().first().text, testCase.expectedLine);
    }
}

} // namespace
