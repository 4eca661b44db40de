#include "EngineServerTest.h"

#include "ServerAttachmentFiles.h"
#include "UserSessionPreserver.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include "engine/AttachmentEngine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserSessionSnapshotEngine.h"

#include "attachments/Attachment.h"
#include "permissions/GlobalPermissions.h"
#include "rooms/Room.h"
#include "serialization/ArgMap.h"
#include "test_support/WaitUntil.h"
#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

using namespace halvex_server_core;
using namespace persistent_data_entities;

// The server's database refuses a table's writes while triggers of its own
// connection say so, and the work that the event loop runs outside request
// processing meets the refusal.
class BackgroundStorageFailureTest : public EngineServerTest
{
protected:
    void refuseWrites(const QString &table, bool refuse)
    {
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        for (const QString &operation : {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE")}) {
            const QString trigger = QStringLiteral("REFUSE_%1_%2").arg(operation, table);
            ASSERT_TRUE(query.exec(
                    refuse ? QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 BEGIN "
                                            "SELECT RAISE(ABORT, 'injected fault'); END")
                                     .arg(trigger, operation, table)
                           : QStringLiteral("DROP TRIGGER %1").arg(trigger)))
                    << qPrintable(query.lastError().text());
        }
    }

    QList<UserSessionSnapshot> storedSnapshots()
    {
        engine::UserSessionSnapshotEngine *snapshots = m_engine->userSessionSnapshotEngine();
        const QList<UserSessionSnapshot> stored = snapshots->takeAllUserSessionSnapshots();
        snapshots->replaceAllUserSessionSnapshots(stored);
        return stored;
    }

    int failuresOf(const char *work) const
    {
        return criticalCountStartingWith(QStringLiteral("Background work failed: ") + QLatin1String(work));
    }
};

// A session's snapshot is written when the session appears, every minute by
// a timer, and deleted when the session goes: each write the database
// refuses is logged and undone, the server goes on, and the first minute's
// save after the refusal writes the sessions of that moment.
TEST_F(BackgroundStorageFailureTest, RefusedSnapshotWritesAreLoggedAndTheServerGoesOn)
{
    UserSession *stored = createSession(1, ClientType::Web);
    ASSERT_EQ(storedSnapshots().size(), 1);
    refuseWrites(QStringLiteral("USER_SESSION_SNAPSHOT"), true);

    UserSession *unstored = createSession(2, ClientType::Web);
    ASSERT_TRUE(unstored);
    EXPECT_EQ(failuresOf("saving a session snapshot"), 1);
    m_clock.advance(UserSessionPreserver::saveIntervalMillis);
    EXPECT_TRUE(test_support::waitUntil([this] { return failuresOf("saving the session snapshots") == 1; }));
    delete stored;
    EXPECT_EQ(failuresOf("deleting a session snapshot"), 1);
    halvex_test_client::TestClient *client = nullptr;
    EXPECT_TRUE(login(2, &client));

    refuseWrites(QStringLiteral("USER_SESSION_SNAPSHOT"), false);
    ASSERT_EQ(storedSnapshots().size(), 1);
    EXPECT_EQ(storedSnapshots().first().userId(), 1);
    m_clock.advance(UserSessionPreserver::saveIntervalMillis);
    EXPECT_TRUE(test_support::waitUntil([&] {
        const QList<UserSessionSnapshot> now = storedSnapshots();
        return now.size() == 1 && now.first().userSessionId() == unstored->userSessionId();
    }));
}

// A listener of engine events that writes (the forced password changes
// cleared when changing passwords is denied) fails alone: the change it
// heard of stays, the write that failed is undone.
TEST_F(BackgroundStorageFailureTest, AListenerWhoseWriteIsRefusedLeavesTheChangeItHeardOf)
{
    UserProperties forced;
    forced.setUserForcedToChangeItsPassword(true);
    m_engine->userEngine()->updateUser(User(1, "user1", "hash", UserStatus::Active, false, forced, 1, 1));
    ArgMap denied;
    for (int key = 1; key <= 7; ++key)
        denied.insertInt8(qint16(key), qint8(key == 4 ? 0 : 1));
    const GlobalPermissions permissions = GlobalPermissions::fromByteArray(denied.toByteArray());
    refuseWrites(QStringLiteral("USER"), true);

    m_engine->serverPropertyEngine()->setBasicGlobalPermissions(permissions);

    EXPECT_EQ(failuresOf("clearing forced password changes"), 1);
    EXPECT_EQ(m_engine->serverPropertyEngine()->basicGlobalPermissions().toByteArray(),
              permissions.toByteArray());
    EXPECT_TRUE(m_engine->userEngine()->findUserByUserId(1).properties().isUserForcedToChangeItsPassword());
}

// Each road runs outside request processing and meets a refused write of
// the table it writes: the failure ends there, logged under the road's
// name, the change the road followed from stands, and the server goes on.
TEST_F(BackgroundStorageFailureTest, RefusedWritesEndTheBackgroundRoadThatMetThem)
{
    const QByteArray file = QByteArrayLiteral("abc");
    const struct
    {
        const char *work;
        const char *refusedTable;
        // Runs while the table refuses its writes.
        std::function<void()> start;
        std::function<bool()> stands;
    } rows[] {
        {"adding a new user to rooms", "USER_TO_ROOM_RELATION",
         [this] {
             RoomProperties open;
             open.setAutoAddNewUsersToThisRoom(true);
             m_engine->roomEngine()->createRoom(
                 Room(6, RoomType::Public, QStringLiteral("Open"), open, 1, 1),
                 {UserToRoomRelation(1, 6, {})});
             refuseWrites(QStringLiteral("USER_TO_ROOM_RELATION"), true);
             m_engine->userEngine()->createUser(
                 User(3, "user3", "hash", UserStatus::Active, false, {}, 1, 1));
         },
         [this] { return !m_engine->userEngine()->findUserByUserId(3).isNull(); }},
        // The check's verdict comes from its worker thread, after the upload
        // that started it.
        {"storing an attachment's checksum verdict", "ATTACHMENT",
         [&] {
             m_engine->textMessageEngine()->createTextMessage(
                 TextMessage(10, 1, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                             QStringLiteral("a file"), {}, 1, 1));
             m_engine->attachmentEngine()->createAttachment(Attachment(
                 20, 10, 5, AttachmentState::UploadFromClientToServerInProgress, "a.txt",
                 file.size(), QCryptographicHash::hash(file, QCryptographicHash::Sha1), {}, 1, 1));
             ASSERT_EQ(ServerAttachmentFiles::storageOf(m_server.get())
                           ->appendAttachmentFileChunk(20, 0, file, file.size()),
                       AppendAttachmentChunkError::Ok);
             refuseWrites(QStringLiteral("ATTACHMENT"), true);
         },
         [this] {
             return m_engine->attachmentEngine()->findAttachmentByAttachmentId(20).attachmentState()
                 == AttachmentState::ChecksumVerificationOnServerSideInProgress;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.work);
        row.start();
        EXPECT_TRUE(test_support::waitUntil([&] { return failuresOf(row.work) == 1; }));
        refuseWrites(QString::fromLatin1(row.refusedTable), false);
        EXPECT_TRUE(row.stands());
    }
    halvex_test_client::TestClient *client = nullptr;
    EXPECT_TRUE(login(1, &client));
}

} // namespace
