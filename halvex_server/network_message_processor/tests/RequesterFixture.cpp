/*
 * Builds the shared world for the permission tests by writing straight through the engine: five
 * users, one room with four of them, a moderator flag for dave, carol's personal rights stripped,
 * and bob's message with one attachment. SetUp must run the base SetUp first, because m_engine and
 * the create helpers come from it. requesters gives the fixed order of the decision strings, and
 * sampleIdsFor bundles the stored ids so that message samples can name real entities.
 */
#include "RequesterFixture.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "attachments/Attachment.h"
#include "permissions/GlobalPermissions.h"
#include "prime/Clock.h"
#include "text_messages/TextMessageProperties.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

using namespace persistent_data_entities;

void RequesterFixture::SetUp()
{
    // Base first: m_engine and the create helpers are only usable after it.
    ProcessorFixture::SetUp();
    m_aliceId = createUser(QStringLiteral("alice"), passwordOf(QStringLiteral("alice")), true);
    m_daveId = createUser(QStringLiteral("dave"), passwordOf(QStringLiteral("dave")));
    m_bobId = createUser(QStringLiteral("bob"), passwordOf(QStringLiteral("bob")));
    m_erinId = createUser(QStringLiteral("erin"), passwordOf(QStringLiteral("erin")));
    m_carolId = createUser(QStringLiteral("carol"), passwordOf(QStringLiteral("carol")));
    // carol is left out of the member list, so she belongs to no room.
    m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_daveId, m_bobId, m_erinId});

    // A default properties object with only the moderator flag set replaces dave's relation as a
    // whole.
    UserToRoomRelationProperties moderator;
    moderator.setModerator(true);
    m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(
            UserToRoomRelation(m_daveId, m_roomId, moderator));

    // User is rebuilt from every field of the stored one, so only the properties and the
    // modification time change.
    const User carol = m_engine->userEngine()->findUserByUserId(m_carolId);
    UserProperties withoutRights = carol.properties();
    withoutRights.setPersonalGlobalPermissions(GlobalPermissions::allDenied());
    m_engine->userEngine()->updateUser(User(carol.userId(), carol.userName(), carol.passwordHash(),
                                            carol.status(), carol.isAdmin(), withoutRights,
                                            carol.createdUtcMillis(), Clock::current().utcMillis()));

    m_textMessageId = m_engine->textMessageEngine()->createNewTextMessage(
            m_bobId, m_roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
            QStringLiteral("Plan"), TextMessageProperties());
    // Only the id of the returned attachment is kept.
    m_attachmentId = m_engine->attachmentEngine()
                             ->createNewAttachment(m_textMessageId, QStringLiteral("plan.txt"), 10)
                             .attachmentId();
}

QList<qint64> RequesterFixture::requesters() const
{
    return {m_aliceId, m_daveId, m_bobId, m_erinId, m_carolId};
}

QString RequesterFixture::passwordOf(const QString &userName)
{
    // For example "alice" gives "alice-pw".
    return userName + QStringLiteral("-pw");
}

SampleIds RequesterFixture::sampleIdsFor(qint64 targetUserId) const
{
    // Room, message and attachment stay the same for every case; only the target user varies.
    return SampleIds{m_roomId, m_textMessageId, m_attachmentId, targetUserId};
}
