/*
 * Checks fillInitialDataIfEmpty against a real engine. An empty database, with cloud mode off and
 * on, gets three default accounts, three rooms and a welcome message in each room. A database that
 * already holds any user is left unchanged. A named test-data configuration that cannot be found
 * makes the call return false. The fixture reopens the engine on another database file whenever a
 * case needs a fresh store.
 */
#include "DefaultInitialDataFiller.h"
#include "FillInitialDataIfEmpty.h"
#include "FillerTestServer.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "storage_impl/StorageImpl.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "users/UserPassword.h"

#include <QImage>

#include <memory>

using namespace persistent_data_entities;

namespace {

// The engine over a real SQLite storage in a temporary folder, at a fixed time.
class InitialDataFillerTest : public test_support::LogCapturingTest,
                              public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        openEngine(QStringLiteral("data.db"));
    }
    // The server is dropped before the engine because it holds the engine's raw pointer. Each new
    // file name gives an empty database of its own.
    void openEngine(const QString &fileName)
    {
        m_server.reset();
        m_engine.reset();
        m_engine.reset(engine::Engine::create(
                new storage_impl::StorageImpl(tempPath() + QLatin1Char('/') + fileName, nullptr),
                nullptr));
        m_server = std::make_unique<FillerTestServer>(tempPath() + QStringLiteral("/attachments"),
                                                      m_engine.get());
    }
    void TearDown() override
    {
        m_server.reset();
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    User user(const QString &userName) { return m_engine->userEngine()->findUserByUserName(userName); }

    // Its time is what the stored creation and modification dates are compared with.
    ManualClock m_clock;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<FillerTestServer> m_server;
};

// The values each default account is expected to be stored with.
struct DefaultAccount
{
    const char *userName;
    const char *nickname;
    const char *password;
    bool isAdmin;
};

const DefaultAccount DefaultAccounts[] = {
        {"admin", "Admin", "kepno", true},
        {"bob", "Bob (Test User)", "zqx", false},
        {"alice", "Alice (Test User)", "brund", false},
};

TEST_P(InitialDataFillerTest, EmptyDatabaseGetsTheDefaultAccountsRoomsAndMessages)
{
    const bool cloud = GetParam();
    const qint64 now = m_clock.utcMillis();
    // An empty configuration path means that no test data is asked for, only the default data.
    ASSERT_TRUE(fillInitialDataIfEmpty(QString(), cloud, m_server.get()));

    ASSERT_EQ(m_engine->userEngine()->allUsers().size(), 3);
    for (const DefaultAccount &account : DefaultAccounts) {
        SCOPED_TRACE(account.userName);
        const User stored = user(account.userName);
        ASSERT_FALSE(stored.isNull());
        EXPECT_EQ(stored.properties().nickname(), account.nickname);
        EXPECT_TRUE(UserPassword::matchesPassword(account.password, stored.passwordHash()));
        EXPECT_EQ(stored.isAdmin(), account.isAdmin);
        EXPECT_EQ(stored.status(), UserStatus::Active);
        // Only the administrator of a cloud server is dated 0.
        const qint64 created = cloud && account.isAdmin ? 0 : now;
        EXPECT_EQ(stored.createdUtcMillis(), created);
        EXPECT_EQ(stored.lastModifiedUtcMillis(), created);
        const UserPicture picture
                = m_engine->userPictureEngine()->findUserPictureByUserId(stored.userId());
        // Every default account is expected to hold a 400 by 400 PNG picture.
        const QImage image = QImage::fromData(picture.imageData(), "PNG");
        EXPECT_EQ(image.size(), QSize(400, 400));
    }

    const qint64 adminId = user("admin").userId();
    const qint64 bobId = user("bob").userId();
    const qint64 aliceId = user("alice").userId();
    engine::RoomEngine *rooms = m_engine->roomEngine();
    ASSERT_EQ(rooms->allRooms().size(), 3);
    // Alice belongs to one public room only. That room is the welcome room; the other two rooms
    // are the private rooms between the administrator and each test user.
    const Room welcomeRoom = rooms->roomsByUserIdAndRoomType(aliceId, RoomType::Public).at(0);
    EXPECT_EQ(welcomeRoom.roomName(), "Welcome!");
    EXPECT_EQ(welcomeRoom.createdUtcMillis(), now);
    const UserToRoomRelationList members
            = m_engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(
                    welcomeRoom.roomId());
    ASSERT_EQ(members.size(), 3);
    // All three members have the room pinned.
    for (const UserToRoomRelation &member : members)
        EXPECT_TRUE(member.properties().isPinned());

    struct ExpectedMessage
    {
        qint64 roomId;
        qint64 authorId;
        QString text;
    };
    // The last message expected in each of the three rooms, with its author and exact text.
    const ExpectedMessage expectedMessages[] = {
            {rooms->findPrivateRoomByUserIds(adminId, bobId).roomId(), bobId,
             DefaultInitialDataFiller::bobWelcomeText()},
            {rooms->findPrivateRoomByUserIds(adminId, aliceId).roomId(), aliceId,
             DefaultInitialDataFiller::aliceWelcomeText()},
            // Written by Bob, not by the administrator.
            {welcomeRoom.roomId(), bobId, DefaultInitialDataFiller::welcomeRoomText()},
    };
    for (const ExpectedMessage &expected : expectedMessages) {
        const TextMessage message = m_engine->textMessageEngine()->lastTextMessageInRoom(expected.roomId);
        ASSERT_FALSE(message.isNull());
        EXPECT_EQ(message.userId(), expected.authorId);
        EXPECT_EQ(message.parentTextMessageId(), 0);
        EXPECT_EQ(message.textMarkupType(), TextMarkupType::TextHtml);
        EXPECT_EQ(message.text(), expected.text);
        // Each default text is HTML that opens with a newline and closes with a list.
        EXPECT_TRUE(message.text().startsWith('\n') && message.text().endsWith("</ul>\n"));
    }
    EXPECT_TRUE(DefaultInitialDataFiller::bobWelcomeText().contains("<em>zqx</em>"));
    EXPECT_TRUE(DefaultInitialDataFiller::aliceWelcomeText().contains("<em>brund</em>"));
    // The heading ends in a character beyond the 16-bit range, built with fromUcs4 so the
    // comparison covers a surrogate pair.
    EXPECT_TRUE(DefaultInitialDataFiller::welcomeRoomText().contains(QString::fromUcs4(U"\U0001F44B</h2>")));
    EXPECT_EQ(criticalCount(), 0);
}

// Runs the parameterised case once with cloud mode off (false) and once with it on (true).
INSTANTIATE_TEST_SUITE_P(CloudModeOffAndOn, InitialDataFillerTest, ::testing::Bool());

// A database that holds a user, in any state, gets nothing, and a test-data
// configuration is then not even looked at.
TEST_F(InitialDataFillerTest, DatabaseWithAnyUserIsLeftAlone)
{
    const struct
    {
        UserStatus status;
        const char *testDataFillerConfigPath;
    } cases[] = {
            {UserStatus::Active, ""},
            {UserStatus::Suspended, "/nonexistent/config.json"},
            {UserStatus::DeletionInProgress, ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.status.name().toStdString());
        // The file is named after the status, so each case starts from its own empty database.
        openEngine(testCase.status.name() + QStringLiteral(".db"));
        const qint64 userId = m_engine->userEngine()->nextUserId();
        m_engine->userEngine()->createUser(User(userId, "carol", User::passwordHashFromPassword("x"),
                                                testCase.status, false, UserProperties(), 1, 1));
        EXPECT_TRUE(fillInitialDataIfEmpty(testCase.testDataFillerConfigPath, false, m_server.get()));
        EXPECT_EQ(m_engine->userEngine()->allUsers().size(), 1);
        EXPECT_EQ(m_engine->roomEngine()->allRooms().size(), 0);
    }
}

TEST_F(InitialDataFillerTest, MissingTestDataConfigIsRefusedClearlyInsteadOfLeavingAnEmptyServer)
{
    // The relative path names no existing file. The call must fail, log exactly one critical line
    // and create no user.
    EXPECT_FALSE(fillInitialDataIfEmpty("config.json", false, m_server.get()));
    EXPECT_EQ(criticalCountStartingWith("Test data filler config not found:"), 1);
    EXPECT_EQ(m_engine->userEngine()->allUsers().size(), 0);
}

} // namespace
