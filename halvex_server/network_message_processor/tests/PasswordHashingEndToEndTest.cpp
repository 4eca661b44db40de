/*
 * Checks, through a running server and logged-in clients, how account commands that hash passwords
 * behave. A large import must not hold back other requests on the same connection. A storage
 * refusal partway through an import keeps the earlier accounts and reports the failure. A write
 * refused after its hash is made must answer with the storage failure text and change nothing.
 * Faults are injected as SQLite temporary triggers on the USER table.
 */
#include "RoomMatesFixture.h"

#include "RequestHandler.h"

#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"
#include "messages/users/CreateUserRequest.h"
#include "messages/users/CreateUserResponse.h"
#include "messages/users/ImportUsersRequest.h"
#include "messages/users/ImportUsersResponse.h"
#include "messages/users/SetUserPasswordRequest.h"
#include "messages/users/SetUserPasswordResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using namespace client_server_protocol;
using persistent_data_entities::UserStatus;

namespace {

// Passwords are hashed on the thread pool before the accounts are written
// on the thread that serves every connection; the storage may refuse those
// writes, made outside request processing.
class PasswordHashingEndToEndTest : public RoomMatesFixture
{
protected:
    // Creates two triggers, one BEFORE INSERT and one BEFORE UPDATE on USER, that abort the write
    // whenever the SQL condition `when` holds. For example, "1" refuses every user row. Because %1
    // appears twice, the triggers are named REFUSE_USER_INSERT and REFUSE_USER_UPDATE.
    void refuseUserWrites(const QString &when)
    {
        // TEMP triggers exist only on the connection that made them, so the query runs on the
        // engine's own connection, looked up by its name. The false argument returns that
        // connection without opening it.
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        for (const char *operation : {"INSERT", "UPDATE"}) {
            ASSERT_TRUE(query.exec(
                QStringLiteral("CREATE TEMP TRIGGER REFUSE_USER_%1 BEFORE %1 ON USER WHEN %2 "
                               "BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                    .arg(QLatin1String(operation), when)))
                << qPrintable(query.lastError().text());
        }
    }

    // Entry i is named imported-i, has password secret-i, is active and not an administrator, and
    // joins m_roomId. The refusal test relies on that membership.
    QList<UserToImport> importedUsers(int count) const
    {
        QList<UserToImport> entries;
        for (int i = 0; i < count; ++i) {
            entries.append(UserToImport(QStringLiteral("imported-%1").arg(i),
                                        QStringLiteral("secret-%1").arg(i), UserStatus::Active,
                                        false, {}, {}, {m_roomId}));
        }
        return entries;
    }

    bool hasUser(const QString &userName) const
    {
        // A user name with no account gives a null User.
        return !m_engine->userEngine()->findUserByUserName(userName).isNull();
    }
};

// A ping sent right behind a large import is answered while the import's
// hashes are being made, and the import's answer follows with every account.
TEST_F(PasswordHashingEndToEndTest, APingBehindALargeImportIsAnsweredFirst)
{
    // The ping is queued behind the import on the same connection. It can be answered first only
    // if hashing does not occupy the thread that serves requests.
    constexpr int count = 64;
    m_root->send(ImportUsersRequest(m_root->nextRequestId(), importedUsers(count)));
    m_root->send(PingRequest(m_root->nextRequestId(), 0, 0));

    bool isPingAnswered = false;
    std::unique_ptr<NetworkMessage> message;
    // The loop ends at the import's answer or when nextMessage gives nothing. In the second case
    // message is empty, which the assertion below reports.
    while ((message = m_root->nextMessage())) {
        if (message->type() == NetworkMessageType::PingResponse)
            isPingAnswered = true;
        if (message->type() == NetworkMessageType::ImportUsersResponse)
            break;
    }
    ASSERT_TRUE(message) << "the import's answer";
    EXPECT_TRUE(isPingAnswered) << "before the import's answer";
    EXPECT_EQ(static_cast<ImportUsersResponse *>(message.get())->error().errorCode(),
              ResponseErrorCode::NoError);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(hasUser(QStringLiteral("imported-%1").arg(i))) << i;
}

// The storage refuses the third account: the two before it stay, with
// their memberships, and the requester is told of the failure.
TEST_F(PasswordHashingEndToEndTest, ARefusedAccountEndsTheImportAndTheRequesterHearsOfIt)
{
    // Only the insert of the third entry, imported-2, is refused. imported-0 and imported-1 are
    // written before it, and imported-3 is never reached.
    refuseUserWrites(QStringLiteral("NEW.USER_NAME = 'imported-2'"));

    const auto answer = ask<ImportUsersResponse, ImportUsersRequest>(*m_root, importedUsers(4));

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorText(), network_message_processor::RequestHandler::storageFailureText());
    // Exactly one critical log line must name the failed import.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Request failed: ImportUsersRequest")), 1);
    for (const char *name : {"imported-0", "imported-1"}) {
        ASSERT_TRUE(hasUser(name)) << name;
        const qint64 userId = m_engine->userEngine()->findUserByUserName(name).userId();
        EXPECT_FALSE(m_engine->userToRoomRelationEngine()
                         ->findUserToRoomRelationByUserIdAndRoomId(userId, m_roomId)
                         .isNull())
            << name;
    }
    EXPECT_FALSE(hasUser("imported-2"));
    EXPECT_FALSE(hasUser("imported-3"));
}

// Each account command's write is refused once its hash is made: the
// requester hears of the failure, and the account is as it was.
TEST_F(PasswordHashingEndToEndTest, ARefusedWriteAfterTheHashIsAnsweredAndChangesNothing)
{
    // The hash is read before any trigger exists, so the last check shows that the refused
    // SetUserPassword left it untouched.
    const QString carolsStoredText = m_engine->userEngine()->findUserByUserId(m_carolId).passwordHash();
    // Each row sends one command and returns its answer's error text. The lambdas run only in the
    // loop below, after the triggers exist.
    const struct
    {
        const char *name;
        std::function<QString()> ask;
    } rows[] {
        {"create", [this] {
             return errorOf(ask<CreateUserResponse, CreateUserRequest>(
                                *m_root, QStringLiteral("dave"), QStringLiteral("d-secret"),
                                persistent_data_entities::UserProperties())
                                .get());
         }},
        {"force a change", [this] {
             const auto answer =
                 ask<ForceUserToChangeItsPasswordResponse, ForceUserToChangeItsPasswordRequest>(
                     *m_root, m_carolId);
             // The refused force-change must still be answered, and its answer must carry no
             // temporary password.
             EXPECT_TRUE(answer && answer->newTemporaryPassword().isEmpty());
             return errorOf(answer.get());
         }},
        {"set one's own", [this] {
             return errorOf(ask<SetUserPasswordResponse, SetUserPasswordRequest>(
                                *m_carol, m_carolId, QStringLiteral("c-secret"),
                                QStringLiteral("c-newer-secret"))
                                .get());
         }},
    };
    // Every insert and update of a user row is aborted from here on.
    refuseUserWrites(QStringLiteral("1"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.ask(), network_message_processor::RequestHandler::storageFailureText());
    }
    // One critical line per refused command: create, force and set.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Request failed:")), 3);
    EXPECT_FALSE(hasUser("dave"));
    EXPECT_EQ(m_engine->userEngine()->findUserByUserId(m_carolId).passwordHash(), carolsStoredText);
}

} // namespace
