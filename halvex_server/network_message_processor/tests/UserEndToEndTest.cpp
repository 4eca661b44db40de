/*
 * Checks the user and presence request handlers end to end with the room-mates fixture. In that
 * fixture root acts as administrator, and Alice, Bob and Carol are ordinary users, with Carol not
 * among Alice's room mates. Each test sends requests from a test client through ask or send, or
 * calls a handler directly through handleDirectly. It then compares the response's error text, the
 * events pushed to other clients, and the user as read back from the engine. A recurring rule is
 * that user records sent to clients carry an empty password hash, while the stored record keeps
 * it.
 */
#include "RoomMatesFixture.h"

#include "impl/handlers/SetUserProfileFieldsRequestHandler.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/presence/PresenceStatusChangedEvent.h"
#include "messages/presence/PresenceStatusesRequest.h"
#include "messages/presence/PresenceStatusesResponse.h"
#include "messages/users/CreateUserRequest.h"
#include "messages/users/CreateUserResponse.h"
#include "messages/users/SearchUserRequest.h"
#include "messages/users/SearchUserResponse.h"
#include "messages/users/SetUserNameRequest.h"
#include "messages/users/SetUserNameResponse.h"
#include "messages/users/SetUserPasswordRequest.h"
#include "messages/users/SetUserPasswordResponse.h"
#include "messages/users/SetUserPictureRequest.h"
#include "messages/users/SetUserPictureResponse.h"
#include "messages/users/SetUserProfileFieldsRequest.h"
#include "messages/users/SetUserProfileFieldsResponse.h"
#include "messages/users/UserPictureChangedEvent.h"
#include "messages/users/UserPictureRequest.h"
#include "messages/users/UserPictureResponse.h"
#include "messages/users/UserThumbnailsRequest.h"
#include "messages/users/UserThumbnailsResponse.h"
#include "messages/users/UsersByUserIdsRequest.h"
#include "messages/users/UsersByUserIdsResponse.h"

#include "PresenceStatusManager.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "entity_sets/UserSet.h"
#include "users/User.h"
#include "users/UserPicture.h"
#include "users/UserPictureProperties.h"
#include "users/UserProperties.h"
#include "users/UserPassword.h"

#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using halvex_test_client::TestClient;
using persistent_data_entities::PresenceStatus;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserPictureProperties;
using persistent_data_entities::UserProperties;

namespace {

class UserEndToEndTest : public RoomMatesFixture
{
protected:
    // Reads the user from the engine, so tests can inspect the stored password hash and properties
    // that responses leave out.
    User storedUser(qint64 userId) { return m_engine->userEngine()->findUserByUserId(userId); }
};

TEST_F(UserEndToEndTest, ARenamedUserIsSeenByHisRoomMatesWithoutHisHash)
{
    // A name held by another user is refused.
    EXPECT_EQ(errorOf(ask<SetUserNameResponse, SetUserNameRequest>(*m_root, m_bobId, QStringLiteral("alice")).get()),
              "The \"alice\" username is already taken");
    // Renaming Bob to his own current name is refused the same way, so the check does not exclude
    // the user being renamed.
    EXPECT_EQ(errorOf(ask<SetUserNameResponse, SetUserNameRequest>(*m_root, m_bobId, QStringLiteral("bob")).get()),
              "The \"bob\" username is already taken");
    const auto renamed = ask<SetUserNameResponse, SetUserNameRequest>(*m_root, m_bobId, QStringLiteral("robert"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(errorOf(renamed.get()), QString());
    EXPECT_EQ(renamed->userId(), m_bobId);
    // Alice, a room mate, is told to resynchronise rather than being sent the renamed user.
    EXPECT_TRUE(m_alice->expectPassingOver<DataSyncRequiredEvent>());

    // 987654 names no user and is left out of the answer, so only Bob comes back, without an
    // error.
    const auto seen = ask<UsersByUserIdsResponse, UsersByUserIdsRequest>(*m_alice, QList<qint64>{m_bobId, 987654});
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->users().size(), 1);
    EXPECT_EQ(seen->users().at(0).userName(), "robert");
    EXPECT_TRUE(seen->users().at(0).passwordHash().isEmpty());

    m_alice->send(SetUserNameRequest(m_alice->nextRequestId(), m_carolId, QStringLiteral("x")));
    // An ordinary user may not rename another; refusalOf reads the refusal Alice receives.
    EXPECT_EQ(refusalOf(*m_alice), "Permission denied: Admin rights required.");
}

TEST_F(UserEndToEndTest, APictureChangeReachesRoomMatesAndIsServedUnlessCurrent)
{
    const QByteArray image = QByteArrayLiteral("picture bytes");
    EXPECT_EQ(errorOf(ask<SetUserPictureResponse, SetUserPictureRequest>(*m_bob, m_bobId, image,
                                                                         UserPictureProperties())
                              .get()),
              QString());
    // The room mate is pushed the new picture with its bytes.
    const auto changed = m_alice->expectPassingOver<UserPictureChangedEvent>();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->userPicture().userId(), m_bobId);
    EXPECT_EQ(changed->userPicture().imageData(), image);

    // A timestamp of 0 is older than any picture, so the full picture is sent.
    const auto full = ask<UserPictureResponse, UserPictureRequest>(*m_alice, m_bobId, qint64(0));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status(), UserPictureStatus::CreatedOrUpdated);
    EXPECT_EQ(full->userPicture().imageData(), image);
    // Asking with the picture's own modification time means the asker is current, so the status
    // says not modified and no picture is sent.
    const auto current = ask<UserPictureResponse, UserPictureRequest>(
            *m_alice, m_bobId, full->userPicture().lastModifiedUtcMillis());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->status(), UserPictureStatus::StatusNotModified);
    EXPECT_TRUE(current->userPicture().isNull());

    // Carol may not set Bob's picture; only a non-empty error is required, not its wording.
    EXPECT_FALSE(errorOf(ask<SetUserPictureResponse, SetUserPictureRequest>(*m_carol, m_bobId, image,
                                                                            UserPictureProperties())
                                 .get())
                         .isEmpty());

    // Setting an empty image removes the picture, and later requests report it as not found.
    EXPECT_EQ(errorOf(ask<SetUserPictureResponse, SetUserPictureRequest>(*m_bob, m_bobId, QByteArray(),
                                                                         UserPictureProperties())
                              .get()),
              QString());
    const auto gone = ask<UserPictureResponse, UserPictureRequest>(*m_alice, m_bobId, qint64(0));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), UserPictureStatus::StatusNotFound);

    // Bob's id appears twice but yields one entry, empty now that the picture is gone.
    const auto thumbnails = ask<UserThumbnailsResponse, UserThumbnailsRequest>(*m_alice,
                                                                              QList<qint64>{m_bobId, m_bobId});
    ASSERT_TRUE(thumbnails);
    EXPECT_EQ(thumbnails->userThumbnails().size(), 1);
    EXPECT_TRUE(thumbnails->userThumbnails().value(m_bobId).isEmpty());
}

TEST_F(UserEndToEndTest, ACreatedUserIsAnsweredWithoutItsPasswordHash)
{
    // Root creates the user; the answer shows the name but not the hash, while the stored hash
    // still verifies against the password.
    const auto created = ask<CreateUserResponse, CreateUserRequest>(*m_root, QStringLiteral("dave"),
                                                                    QStringLiteral("d-secret"), UserProperties());
    ASSERT_TRUE(created);
    ASSERT_EQ(errorOf(created.get()), QString());
    EXPECT_EQ(created->createdUser().userName(), "dave");
    EXPECT_TRUE(created->createdUser().passwordHash().isEmpty());
    EXPECT_TRUE(UserPassword::matchesPassword(
            QStringLiteral("d-secret"), storedUser(created->createdUser().userId()).passwordHash()));

    const auto taken = ask<CreateUserResponse, CreateUserRequest>(*m_root, QStringLiteral("dave"),
                                                                  QStringLiteral("d-secret"), UserProperties());
    ASSERT_TRUE(taken);
    // A second user with the same name is refused, and the response carries a null user.
    EXPECT_EQ(errorOf(taken.get()), "The \"dave\" username is already taken");
    EXPECT_TRUE(taken->createdUser().isNull());
}

// The cases run in order against Carol's one account. The three refused cases depend on "c-secret"
// still being current, so the accepted change to "n3w-secret" must follow them. Root then changes
// it without giving any current password.
TEST_F(UserEndToEndTest, PasswordsChangeWithTheCurrentOneOrByAnAdministrator)
{
    const struct
    {
        const char *name;
        bool byRoot;
        QString current;
        QString next;
        bool isAccepted;
    } cases[] = {
        {"wrong current password", false, "nope", "n3w-secret", false},
        {"129 characters", false, "c-secret", QString(129, QLatin1Char('x')), false},
        {"a blank", false, "c-secret", "new secret", false},
        {"own, right current password", false, "c-secret", "n3w-secret", true},
        {"administrator, no current password", true, QString(), "0ther-secret", true},
    };
    for (const auto &c : cases) {
        // Taken before each request, so a refused case can prove the stored hash did not change.
        const QString before = storedUser(m_carolId).passwordHash();
        const auto response = ask<SetUserPasswordResponse, SetUserPasswordRequest>(
                c.byRoot ? *m_root : *m_carol, m_carolId, c.current, c.next);
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->userId(), m_carolId) << c.name;
        EXPECT_EQ(errorOf(response.get()).isEmpty(), c.isAccepted)
                << c.name << ": " << qPrintable(errorOf(response.get()));
        const QString after = storedUser(m_carolId).passwordHash();
        // An accepted case must leave a hash that matches the new password; a refused one must
        // leave the earlier hash exactly.
        EXPECT_TRUE(c.isAccepted ? UserPassword::matchesPassword(c.next, after) : after == before)
                << c.name;
    }
}

TEST_F(UserEndToEndTest, ProfileKeepsTheFirstAddressAndAMissingUserIsAFailure)
{
    UserProperties profile;
    profile.setFirstName(QStringLiteral("Alice"));
    profile.setEmailAddresses({QStringLiteral("a@x.test"), QStringLiteral("b@x.test"), QStringLiteral("c@x.test")});
    profile.setUserForcedToChangeItsPassword(true);
    // Alice sets her own profile. Of the three addresses only the first is kept, and the request's
    // forced-password-change flag is not stored.
    EXPECT_EQ(errorOf(ask<SetUserProfileFieldsResponse, SetUserProfileFieldsRequest>(*m_alice, m_aliceId, profile)
                              .get()),
              QString());
    const UserProperties stored = storedUser(m_aliceId).properties();
    EXPECT_EQ(stored.firstName(), "Alice");
    EXPECT_EQ(stored.emailAddresses(), QStringList{"a@x.test"});
    EXPECT_FALSE(stored.isUserForcedToChangeItsPassword());

    // Called directly as root on an id with no user. The whole text is compared, including its
    // final full stop.
    const auto missing = handleDirectly<SetUserProfileFieldsRequestHandler>(
            SetUserProfileFieldsRequest(1, 987654, profile), m_rootId);
    EXPECT_EQ(errorOf(missing.get()), "User not found by userId=987654.");
}

TEST_F(UserEndToEndTest, SearchAndPresenceShowOnlyWhatTheRequesterMaySee)
{
    // Surrounding blanks are ignored and the capital O still matches lower-case names, so bob,
    // root and carol are found but not alice.
    const auto found = ask<SearchUserResponse, SearchUserRequest>(*m_alice, QStringLiteral("  O "));
    ASSERT_TRUE(found);
    QStringList names;
    for (const User &user : found->foundUsers()) {
        names.append(user.userName());
        // Search results carry no password hashes either.
        EXPECT_TRUE(user.passwordHash().isEmpty());
    }
    // Earliest match first: "o" is the second letter of bob and root, the fourth of carol.
    EXPECT_EQ(names, (QStringList{"bob", "root", "carol"}));
    // A query of blanks alone finds nobody, rather than everybody.
    const auto nobody = ask<SearchUserResponse, SearchUserRequest>(*m_alice, QStringLiteral("   "));
    ASSERT_TRUE(nobody);
    EXPECT_TRUE(nobody->foundUsers().isEmpty());

    // An empty id list means every user Alice may see: herself and Bob.
    const auto mates = ask<PresenceStatusesResponse, PresenceStatusesRequest>(*m_alice, QList<qint64>());
    ASSERT_TRUE(mates);
    EXPECT_EQ(mates->onlineStatuses().keys(), (QList<qint64>{m_aliceId, m_bobId}));
    const auto named = ask<PresenceStatusesResponse, PresenceStatusesRequest>(*m_alice,
                                                                             QList<qint64>{m_carolId, m_bobId});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->onlineStatuses().keys(), QList<qint64>{m_bobId});
    // Root's empty list covers all four fixture users: root, Alice, Bob and Carol.
    const auto everybody = ask<PresenceStatusesResponse, PresenceStatusesRequest>(*m_root, QList<qint64>());
    ASSERT_TRUE(everybody);
    EXPECT_EQ(everybody->onlineStatuses().size(), 4);
}

// Who may see the same users gets the same statuses, and a change reaches the
// next answer, whoever asked before.
TEST_F(UserEndToEndTest, PresenceOfEverybodyVisibleShowsAChangeAfterOthersAsked)
{
    // Flattens an answer into "id status" lines in the order the map gives them; a missing answer
    // yields an empty list, which fails the comparison below.
    const auto statusesSeenBy = [this](TestClient &client) {
        QStringList statuses;
        const auto answer
                = ask<PresenceStatusesResponse, PresenceStatusesRequest>(client, QList<qint64>());
        if (answer) {
            for (const PresenceStatusMap::Entry &entry : answer->onlineStatuses())
                statuses.append(QStringLiteral("%1 %2").arg(entry.userId).arg(entry.status.name()));
        }
        return statuses;
    };
    const QStringList before {QStringLiteral("%1 Available").arg(m_aliceId),
                              QStringLiteral("%1 Available").arg(m_bobId)};
    EXPECT_EQ(statusesSeenBy(*m_alice), before);
    EXPECT_EQ(statusesSeenBy(*m_bob), before);

    // The status is changed on the server side, not by any client request. Waiting for Alice's
    // change event below makes sure the change has been made before anyone asks again.
    m_server->presenceStatusManager()->setPresenceStatus(m_bobId, PresenceStatus::Sleeping);
    ASSERT_TRUE(m_alice->expectPassingOver<PresenceStatusChangedEvent>());
    const QStringList after {QStringLiteral("%1 Available").arg(m_aliceId),
                             QStringLiteral("%1 Sleeping").arg(m_bobId)};
    EXPECT_EQ(statusesSeenBy(*m_alice), after);
    // Both clients had asked before the change; each must now see Sleeping for Bob.
    EXPECT_EQ(statusesSeenBy(*m_bob), after);
}

} // namespace
