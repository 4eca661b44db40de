#include "LiveSessionsTest.h"

#include "IntercomSummaryManager.h"
#include "PresenceStatusManager.h"

#include "messages/calls/UserIntercomSummaryUpdatedEvent.h"
#include "messages/presence/PresenceStatusChangedEvent.h"

#include "test_support/QtPrinters.h"

#include <QCoreApplication>

namespace {

using namespace halvex_server_core;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::PresenceStatusChangedEvent;
using client_server_protocol::PresenceStatusMap;
using client_server_protocol::UserIntercomSummaryUpdatedEvent;
using persistent_data_entities::ClientType;
using persistent_data_entities::IntercomPeers;
using persistent_data_entities::PresenceStatus;
using persistent_data_entities::UserIntercomSummary;

// Users 1 and 2 share room 5; user 3 shares no room with anybody.
class PresenceAndIntercomTest : public LiveSessionsTest
{
protected:
    void SetUp() override
    {
        LiveSessionsTest::SetUp();
        m_users.m_membersByRoomId.insert(5, {1, 2});
        m_users.m_membersByRoomId.insert(7, {1});
    }

    // The statuses of user 1 that the watcher was told, in order.
    QStringList announcedStatusesOfUser1(halvex_test_client::TestClient *watcher, int millis = 200)
    {
        QStringList statuses;
        for (const auto &message : watcher->messagesWithin(millis)) {
            if (message->type() != NetworkMessageType::PresenceStatusChangedEvent)
                continue;
            const auto &event = static_cast<const PresenceStatusChangedEvent &>(*message);
            statuses.append(event.presenceStatuses().value(1).name());
        }
        return statuses;
    }

    static UserIntercomSummary listening(qint64 userId, QList<qint64> roomIds)
    {
        return UserIntercomSummary(userId, IntercomPeers(roomIds), {}, {}, {});
    }

    // Each PresenceStatusChangedEvent that the client got, as "user status"
    // pairs in ascending user order.
    static QStringList announcedEvents(halvex_test_client::TestClient *client, int millis = 200)
    {
        QStringList events;
        for (const auto &message : client->messagesWithin(millis)) {
            if (message->type() != NetworkMessageType::PresenceStatusChangedEvent)
                continue;
            const auto &statuses
                    = static_cast<const PresenceStatusChangedEvent &>(*message).presenceStatuses();
            QStringList pairs;
            for (const PresenceStatusMap::Entry &entry : statuses)
                pairs.append(QStringLiteral("%1 %2").arg(entry.userId).arg(entry.status.name()));
            events.append(pairs.join(QStringLiteral(", ")));
        }
        return events;
    }

    PresenceStatusManager *presence() const { return m_server->presenceStatusManager(); }
};

TEST_F(PresenceAndIntercomTest, PresenceAsSeenByAnotherLoggedInUser)
{
    const Device watcher = login(2);
    ASSERT_TRUE(watcher.client);
    drainAll();

    const Device desktop = login(1);
    ASSERT_TRUE(desktop.client);
    EXPECT_EQ(announcedStatusesOfUser1(watcher.client), QStringList {"Available"});

    const struct
    {
        const char *what;
        std::function<void()> change;
        QStringList announced;
    } steps[] = {
        {"idle", [&] { desktop.session->setIdleState(true); }, {"Away"}},
        {"idle again", [&] { desktop.session->setIdleState(true); }, {}},
        {"active", [&] { desktop.session->setIdleState(false); }, {"Available"}},
        {"away and back in one turn",
         [&] {
             desktop.session->setIdleState(true);
             desktop.session->setIdleState(false);
         },
         {}},
        {"listens in a room",
         [&] { desktop.session->setUserIntercomSummary(listening(1, {7})); }, {"BusyMeeting"}},
        {"only watches video",
         [&] {
             desktop.session->setUserIntercomSummary(
                     UserIntercomSummary(1, {}, {}, IntercomPeers({7}), {}));
         },
         {"Available"}},
        {"chooses Sleeping", [&] { presence()->setPresenceStatus(1, PresenceStatus::Sleeping); },
         {"Sleeping"}},
        {"three triggers in one turn",
         [&] {
             desktop.session->setIdleState(true);
             desktop.session->setIdleState(false);
             presence()->setPresenceStatus(1, PresenceStatus::Available);
         },
         {"Available"}},
        {"chooses Offline", [&] { presence()->setPresenceStatus(1, PresenceStatus::Offline); },
         {"Offline"}},
        {"back to Available",
         [&] { presence()->setPresenceStatus(1, PresenceStatus::Available); }, {"Available"}},
    };
    for (const auto &step : steps) {
        step.change();
        EXPECT_EQ(announcedStatusesOfUser1(watcher.client), step.announced) << step.what;
    }
    // Closing the application: gone at once, without a turn of Away while
    // the session waits for its deletion.
    desktop.client->disconnectFromServer();
    EXPECT_EQ(announcedStatusesOfUser1(watcher.client, 400), QStringList {"Offline"});
    EXPECT_EQ(presence()->presenceStatus(1), PresenceStatus::Offline);
}

TEST_F(PresenceAndIntercomTest, PhoneKeptForPushesIsAwayAndSessionsCountTogether)
{
    UserSession *phone = m_server->userSessionPool()->createUserSession(
            1, UserSession::generateUserSessionId(), ClientType::Android, "token", QString(),
            QByteArray(), false);
    settle(50);
    EXPECT_EQ(presence()->presenceStatus(1), PresenceStatus::Away);
    const Device desktop = login(1);
    settle(50);
    EXPECT_EQ(presence()->presenceStatus(1), PresenceStatus::Available);
    desktop.session->setIdleState(true);
    settle(50);
    EXPECT_EQ(presence()->presenceStatus(1), PresenceStatus::Away);
    Q_UNUSED(phone);
    // Never seen and without sessions: Offline, kept silently.
    EXPECT_EQ(presence()->presenceStatus(42), PresenceStatus::Offline);
}

TEST_F(PresenceAndIntercomTest, CombinedSummaryGoesToUsersWithMutualRoomsOnly)
{
    const Device watcher = login(2);
    const Device loner = login(3);
    const Device phone = login(1, ClientType::iOS);
    const Device desktop = login(1);
    drainAll();

    phone.session->setUserIntercomSummary(listening(1, {5}));
    desktop.session->setUserIntercomSummary(listening(1, {5, 7}));
    EXPECT_EQ(m_server->intercomSummaryManager()
                      ->userIntercomSummaryOfUser(1)
                      .peersToReceiveAudioFrom()
                      .roomIds(),
              (QList<qint64> {5, 7}));
    auto first = watcher.client->expectPassingOver<UserIntercomSummaryUpdatedEvent>();
    auto second = watcher.client->expectPassingOver<UserIntercomSummaryUpdatedEvent>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->userIntercomSummary().peersToReceiveAudioFrom().roomIds(),
              (QList<qint64> {5, 7}));

    // The desktop closes: its part leaves the announcement.
    desktop.client->disconnectFromServer();
    auto afterClose = watcher.client->expectPassingOver<UserIntercomSummaryUpdatedEvent>();
    ASSERT_TRUE(afterClose);
    EXPECT_EQ(afterClose->userIntercomSummary().peersToReceiveAudioFrom().roomIds(),
              (QList<qint64> {5}));
    for (const auto &message : loner.client->messagesWithin(100))
        EXPECT_NE(message->type(), NetworkMessageType::UserIntercomSummaryUpdatedEvent);
}

// Users who log in together are announced together: each recipient gets
// one event with the new statuses of those of them it may see.
TEST_F(PresenceAndIntercomTest, LoginsOfOneTurnAreAnnouncedInOneEventPerRecipient)
{
    // Room 9 holds users 3, 4, 5 and the administrator 6; users 8 and 10 are in no room.
    m_users.m_membersByRoomId.insert(9, {3, 4, 5, 6});
    m_users.m_administratorIds = {6};
    const Device sharesRoom5 = login(2);
    const Device sharesRoom9 = login(4);
    const Device administrator = login(6);
    const Device loner = login(8);
    Connected first = handshaken();
    Connected second = handshaken();
    Connected withoutHandshake = connectedWithoutHandshake();
    ASSERT_TRUE(sharesRoom5.client && sharesRoom9.client && administrator.client && loner.client
                && first.client && second.client && withoutHandshake.client);
    // A second device of user 4 that has not completed its handshake.
    const Device unhandshaken = login(4, std::move(withoutHandshake));
    Connected third = handshaken();
    ASSERT_TRUE(third.client);
    drainAll();

    const Device user1 = login(1, std::move(first));
    const Device user3 = login(3, std::move(second));
    // User 10, in no room as well, hears of himself.
    const Device user10 = login(10, std::move(third));
    // Made and gone in the same turn: nothing to tell.
    delete m_server->userSessionPool()->createUserSession(
            5, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(),
            QByteArray(), false);

    const struct
    {
        const char *who;
        halvex_test_client::TestClient *client;
        QStringList events;
    } recipients[] = {
        {"member of room 5", sharesRoom5.client, {"1 Available"}},
        {"member of room 9", sharesRoom9.client, {"3 Available"}},
        {"administrator", administrator.client, {"1 Available, 3 Available, 10 Available"}},
        {"in no room", loner.client, {}},
        {"user 1 himself", user1.client, {"1 Available"}},
        {"user 10 himself, in no room", user10.client, {"10 Available"}},
        {"user 3 himself", user3.client, {"3 Available"}},
        {"without handshake", unhandshaken.client, {}},
    };
    for (const auto &recipient : recipients)
        EXPECT_EQ(announcedEvents(recipient.client), recipient.events) << recipient.who;
}

// Whether few users are online or a crowd, an administrator hears of every
// login once, also when he shares a room with the user.
TEST_F(PresenceAndIntercomTest, AdministratorsHearOfEachLoginOnceHoweverManyAreOnline)
{
    // Room 9 holds users 3, 4 and the administrator 6; the administrator 7
    // and users 8 and 12 are in no room.
    m_users.m_membersByRoomId.insert(9, {3, 4, 6});
    m_users.m_administratorIds = {6, 7};
    for (int crowd : {0, 40}) {
        SCOPED_TRACE(crowd);
        // Sessions without a connection: online users that hear nothing.
        std::vector<std::unique_ptr<UserSession>> others;
        for (int i = 0; i < crowd; ++i)
            others.emplace_back(m_server->userSessionPool()->createUserSession(
                    100 + i, UserSession::generateUserSessionId(), ClientType::Windows, QString(),
                    QString(), QByteArray(), false));
        const Device member = login(4);
        const Device administratorInRoom = login(6);
        const Device administrator = login(7);
        const Device bystander = login(12);
        Connected first = handshaken();
        Connected second = handshaken();
        ASSERT_TRUE(member.client && administratorInRoom.client && administrator.client
                    && bystander.client && first.client && second.client);
        drainAll();

        const Device user3 = login(3, std::move(first));
        const Device user8 = login(8, std::move(second));

        const struct
        {
            const char *who;
            halvex_test_client::TestClient *client;
            QStringList events;
        } recipients[] = {
            {"member of room 9", member.client, {"3 Available"}},
            {"administrator in room 9", administratorInRoom.client, {"3 Available, 8 Available"}},
            {"administrator in no room", administrator.client, {"3 Available, 8 Available"}},
            {"in no room", bystander.client, {}},
            {"user 3 himself", user3.client, {"3 Available"}},
        };
        for (const auto &recipient : recipients)
            EXPECT_EQ(announcedEvents(recipient.client), recipient.events) << recipient.who;

        // Everybody leaves before the next round.
        others.clear();
        for (const Device &device :
             {member, administratorInRoom, administrator, bystander, user3, user8})
            delete device.session;
        m_clients.clear();
        drainAll();
    }
}

// With thousands online, refreshes are spaced: the users who come in soon
// after a refresh are announced together at the next one, and the first
// after a quiet spell at once. With a few online every turn refreshes.
TEST_F(PresenceAndIntercomTest, WithThousandsOnlineLoginsSoonAfterARefreshWaitForTheNext)
{
    // Room 9 holds users 2, 3 and 4.
    m_users.m_membersByRoomId.insert(9, {2, 3, 4});
    const struct
    {
        int crowd;
        QStringList events;
    } cases[] = {
        {0, {"1 Available", "3 Available", "4 Available"}},
        {5000, {"1 Available", "3 Available, 4 Available"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.crowd);
        // Sessions without a connection: online users that hear nothing.
        std::vector<std::unique_ptr<UserSession>> others;
        for (int i = 0; i < c.crowd; ++i)
            others.emplace_back(m_server->userSessionPool()->createUserSession(
                    1000 + i, UserSession::generateUserSessionId(), ClientType::Windows, QString(),
                    QString(), QByteArray(), false));
        const Device watcher = login(2);
        Connected first = handshaken();
        Connected second = handshaken();
        Connected third = handshaken();
        ASSERT_TRUE(watcher.client && first.client && second.client && third.client);
        drainAll();
        m_clock.advance(1000);

        const Device user1 = login(1, std::move(first));
        settle(20);
        const Device user3 = login(3, std::move(second));
        // One turn, without waiting: a refresh due at once runs in it.
        QCoreApplication::processEvents();
        const Device user4 = login(4, std::move(third));
        EXPECT_EQ(announcedEvents(watcher.client, 300), c.events);

        others.clear();
        for (const Device &device : {watcher, user1, user3, user4})
            delete device.session;
        m_clients.clear();
        drainAll();
    }
}

} // namespace
