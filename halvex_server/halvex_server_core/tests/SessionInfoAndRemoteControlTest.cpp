/*
 * Checks how the server tells a user's devices about that user's sessions, and how remote-control
 * grants made through an owner's RemoteControlAccessKeeper reach the users they name. Devices come
 * from login() in LiveSessionsTest, and drainAll() is called between phases. Two helpers read a
 * client's messages for a while and turn session events and RemoteControlEnabledEvents into short
 * strings. Each expectation is therefore a plain list, compared in arrival order.
 */
#include "LiveSessionsTest.h"

#include "RemoteControlAccessKeeper.h"

#include "messages/screen_sharing/RemoteControlEnabledEvent.h"
#include "messages/sessions/UserSessionCreatedEvent.h"
#include "messages/sessions/UserSessionDeletedEvent.h"
#include "messages/sessions/UserSessionInfoUpdatedEvent.h"

#include "test_support/QtPrinters.h"

namespace {

using namespace halvex_server_core;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::RemoteControlEnabledEvent;
using client_server_protocol::UserSessionCreatedEvent;
using client_server_protocol::UserSessionDeletedEvent;
using client_server_protocol::UserSessionInfoUpdatedEvent;

class SessionInfoAndRemoteControlTest : public LiveSessionsTest
{
protected:
    // The session events a device got, as "created <hash>", "updated <hash>
    // <address>" or "deleted <hash>".
    static QStringList sessionEvents(halvex_test_client::TestClient *client, int millis = 200)
    {
        // Other message types are skipped; the session id hash is shown in hex, and the address is
        // the number clientIpV4Address() holds.
        QStringList events;
        // Each call consumes what it reads, so a second call on the same client sees only messages
        // that came later.
        for (const auto &message : client->messagesWithin(millis)) {
            if (message->type() == NetworkMessageType::UserSessionCreatedEvent) {
                const auto &info = static_cast<const UserSessionCreatedEvent &>(*message).userSessionInfo();
                events.append("created " + info.userSessionIdHash().toHex());
            } else if (message->type() == NetworkMessageType::UserSessionInfoUpdatedEvent) {
                const auto &info = static_cast<const UserSessionInfoUpdatedEvent &>(*message).userSessionInfo();
                events.append(QStringLiteral("updated %1 %2")
                                      .arg(QString::fromLatin1(info.userSessionIdHash().toHex()))
                                      .arg(info.clientIpV4Address()));
            } else if (message->type() == NetworkMessageType::UserSessionDeletedEvent) {
                events.append("deleted "
                              + static_cast<const UserSessionDeletedEvent &>(*message)
                                        .userSessionIdHash()
                                        .toHex());
            }
        }
        return events;
    }

    // The remote-control grants a device was told: "room: ids".
    static QStringList grants(halvex_test_client::TestClient *client, int millis = 150)
    {
        // Each grant reads "room from allower: ids", for example "1 from 1: 3,9"; an empty id list
        // leaves the string ending in ": ", which is how a withdrawal shows.
        QStringList events;
        for (const auto &message : client->messagesWithin(millis)) {
            if (message->type() != NetworkMessageType::RemoteControlEnabledEvent)
                continue;
            const auto &event = static_cast<const RemoteControlEnabledEvent &>(*message);
            QStringList ids;
            for (qint64 id : event.enabledUserIds())
                ids.append(QString::number(id));
            events.append(QStringLiteral("%1 from %2: %3")
                                  .arg(event.roomId())
                                  .arg(event.allowerUserId())
                                  .arg(ids.join(',')));
        }
        return events;
    }
};

TEST_F(SessionInfoAndRemoteControlTest, OwnDevicesHearOfEachSessionAndNobodyElse)
{
    // Two devices of user 1 and one of user 2 exist before the phase under test.
    const Device first = login(1);
    const Device second = login(1);
    const Device stranger = login(2);
    drainAll();

    const Device third = login(1);
    const QString hash = QString::fromLatin1(third.session->userSessionIdHash().toHex());
    const QString loopback = QString::number(QHostAddress(QHostAddress::LocalHost).toIPv4Address());
    // The new session's own device is told too: first that it was created, then updated with the
    // loopback address it came from as a number.
    const QStringList expected {"created " + hash, "updated " + hash + " " + loopback};
    for (const Device &device : {first, second, third})
        EXPECT_EQ(sessionEvents(device.client), expected);
    // Sessions of other users are never announced to a stranger.
    EXPECT_TRUE(sessionEvents(stranger.client).isEmpty());

    // Deleting the session object ends the session; the remaining devices of user 1 are told only
    // its hash.
    delete third.session;
    for (const Device &device : {first, second})
        EXPECT_EQ(sessionEvents(device.client), QStringList {"deleted " + hash});
    EXPECT_TRUE(sessionEvents(stranger.client).isEmpty());

    // Made and gone within one turn: only the deletion is told.
    UserSession *brief = m_server->userSessionPool()->createUserSession(
            1, UserSession::generateUserSessionId(), persistent_data_entities::ClientType::Web,
            QString(), QString(), QByteArray(), false);
    const QString briefHash = QString::fromLatin1(brief->userSessionIdHash().toHex());
    delete brief;
    EXPECT_EQ(sessionEvents(first.client), QStringList {"deleted " + briefHash});
}

TEST_F(SessionInfoAndRemoteControlTest, GrantsPerRoomReachTheUsersWhoGainOrLoseThem)
{
    const Device owner = login(1);
    const Device user3 = login(3);
    const Device user9 = login(9);
    const Device user12 = login(12);
    drainAll();
    RemoteControlAccessKeeper *keeper = owner.session->remoteControlAccessKeeper();

    // Each step names the change and what users 3, 9 and 12 must be told afterwards; an empty list
    // means no message at all.
    const struct
    {
        const char *what;
        std::function<void()> change;
        QStringList to3, to9, to12;
    } steps[] = {
        {"enable 9, 3, 9", [&] { keeper->setRemoteControlEnabled(1, {9, 3, 9}); },
         {"1 from 1: 3,9"}, {"1 from 1: 3,9"}, {}},
        {"same again", [&] { keeper->setRemoteControlEnabled(1, {3, 9}); }, {}, {}, {}},
        {"change to 9, 12", [&] { keeper->setRemoteControlEnabled(1, {9, 12}); },
         {"1 from 1: "}, {"1 from 1: 9,12"}, {"1 from 1: 9,12"}},
        {"screen sharing ends", [&] { keeper->resetRoom(1); }, {}, {"1 from 1: "},
         {"1 from 1: "}},
        {"room 2 for user 3", [&] { keeper->setRemoteControlEnabled(2, {3}); },
         {"2 from 1: 3"}, {}, {}},
        {"owner session ends", [&] { delete owner.session; }, {"2 from 1: "}, {}, {}},
    };
    // In this table, {9, 3, 9} comes out as "3,9", and setting the same set again sends nothing. A
    // user dropped from a room gets that room with an empty list, while users added or kept get
    // the new full list. A reset tells only the users who held the grant.
    for (const auto &step : steps) {
        // Before each change but the last, user 12 must not hold a grant in room 2, which is never
        // given to it.
        if (QByteArray(step.what) != "owner session ends") {
            // Arguments are user id then room id, as the later test's check of user 3 in rooms 1
            // and 2 shows.
            EXPECT_FALSE(keeper->isRemoteControlEnabled(12, 2)) << step.what;
        }
        step.change();
        // grants() waits 150 ms per user, so each user's messages from this step alone are
        // compared.
        EXPECT_EQ(grants(user3.client), step.to3) << step.what;
        EXPECT_EQ(grants(user9.client), step.to9) << step.what;
        EXPECT_EQ(grants(user12.client), step.to12) << step.what;
    }
}

TEST_F(SessionInfoAndRemoteControlTest, LaterSessionOfAGrantedUserLearnsTheGrants)
{
    const Device owner = login(1);
    const Device granted = login(3);
    drainAll();
    // The grant stands before the second device of user 3 logs in.
    owner.session->remoteControlAccessKeeper()->setRemoteControlEnabled(1, {3, 9});
    EXPECT_TRUE(owner.session->remoteControlAccessKeeper()->isRemoteControlEnabled(3, 1));
    EXPECT_FALSE(owner.session->remoteControlAccessKeeper()->isRemoteControlEnabled(3, 2));
    drainAll();

    const Device secondDevice = login(3);
    const Device other = login(4);
    // Both devices of user 3, the earlier one included, receive the standing grant when the second
    // one arrives; the longer 300 ms wait gives the login time to finish.
    for (const Device &device : {granted, secondDevice})
        EXPECT_EQ(grants(device.client, 300), QStringList {"1 from 1: 3,9"});
    // Neither user 4 nor the owner is named in the grant, so neither hears of it.
    EXPECT_TRUE(grants(other.client).isEmpty());
    EXPECT_TRUE(grants(owner.client).isEmpty());
}

// After each change of the owner's grants a further device of user 3 logs in
// and learns what stands then, once, however often grants came and went.
TEST_F(SessionInfoAndRemoteControlTest, LaterSessionLearnsTheGrantsThatStandWhenItComes)
{
    const Device owner = login(1);
    drainAll();
    RemoteControlAccessKeeper *keeper = owner.session->remoteControlAccessKeeper();

    // Each step changes the owner's grants and lists exactly what a device of user 3 that logs in
    // afterwards must receive.
    const struct
    {
        const char *what;
        std::function<void()> change;
        QStringList toNewDevice;
    } steps[] = {
            {"nothing granted yet", [] {}, {}},
            {"room 1 granted", [&] { keeper->setRemoteControlEnabled(1, {3}); }, {"1 from 1: 3"}},
            {"room 1 withdrawn", [&] { keeper->resetRoom(1); }, {}},
            {"room 2 granted after that", [&] { keeper->setRemoteControlEnabled(2, {3, 4}); },
             {"2 from 1: 3,4"}},
            {"room 1 granted beside it", [&] { keeper->setRemoteControlEnabled(1, {3}); },
             {"1 from 1: 3", "2 from 1: 3,4"}},
            {"both withdrawn by empty lists",
             [&] {
                 // Empty lists withdraw both rooms, just as resetRoom does.
                 keeper->setRemoteControlEnabled(1, {});
                 keeper->setRemoteControlEnabled(2, {});
             },
             {}},
            {"room 2 granted once more", [&] { keeper->setRemoteControlEnabled(2, {3}); },
             {"2 from 1: 3"}},
    };
    for (const auto &step : steps) {
        // When both rooms stand, the new device gets one message per room, room 1 before room 2,
        // whatever order the grants were made in.
        step.change();
        drainAll();
        const Device newDevice = login(3);
        EXPECT_EQ(grants(newDevice.client, 300), step.toNewDevice) << step.what;
        // Draining again keeps this step's messages out of the next step's new device.
        drainAll();
    }
    // Once the owner's session is deleted, its grants no longer reach devices that log in later.
    delete owner.session;
    const Device afterOwner = login(3);
    EXPECT_TRUE(grants(afterOwner.client, 300).isEmpty());
}

} // namespace
