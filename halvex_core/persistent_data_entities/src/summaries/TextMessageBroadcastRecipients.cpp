/*
 * Serializes the broadcast audience as four arguments in a fixed order: user ids, the all-users
 * switch, room ids, the all-rooms switch. The null form maps to an empty array both ways, and a
 * blob that cannot be read back also gives the null form.
 */
#include "summaries/TextMessageBroadcastRecipients.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgReader.h"

#include <QDebug>

namespace persistent_data_entities {

TextMessageBroadcastRecipients::TextMessageBroadcastRecipients(const QList<qint64> &userIdsToSendTo,
                                                               bool isSendToAllUsers,
                                                               const QList<qint64> &roomIdsToSendTo,
                                                               bool isSendToAllRooms)
    : m_isNull(false)
    , m_userIdsToSendTo(userIdsToSendTo)
    , m_isSendToAllUsers(isSendToAllUsers)
    , m_roomIdsToSendTo(roomIdsToSendTo)
    , m_isSendToAllRooms(isSendToAllRooms)
{
}

TextMessageBroadcastRecipients
TextMessageBroadcastRecipients::fromByteArray(const QByteArray &bytes)
{
    // Matches toByteArray, which writes nothing for the null form.
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    // These reads must keep the order of the appends in toByteArray.
    const QList<qint64> userIds = reader.readInt64Vector();
    const bool isSendToAllUsers = reader.readBool();
    const QList<qint64> roomIds = reader.readInt64Vector();
    const bool isSendToAllRooms = reader.readBool();
    // Checked once after all four reads, so an error in any of them drops the whole value.
    if (reader.hasError()) {
        QMessageLogger().critical() << reader.errorText();
        return {};
    }
    return TextMessageBroadcastRecipients(userIds, isSendToAllUsers, roomIds, isSendToAllRooms);
}

QByteArray TextMessageBroadcastRecipients::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    // Lists are written in their own order; nothing is sorted or deduplicated.
    args.appendInt64Vector(m_userIdsToSendTo);
    args.appendBool(m_isSendToAllUsers);
    args.appendInt64Vector(m_roomIdsToSendTo);
    args.appendBool(m_isSendToAllRooms);
    return args.toByteArray();
}

QString TextMessageBroadcastRecipients::toString() const
{
    return ToStringBuilder(QStringLiteral("TextMessageBroadcastRecipients"))
        .addBool("m_isNull", m_isNull)
        .addInt64List("m_userIdsToSendTo", m_userIdsToSendTo)
        .addBool("m_isSendToAllUsers", m_isSendToAllUsers)
        .addInt64List("m_roomIdsToSendTo", m_roomIdsToSendTo)
        .addBool("m_isSendToAllRooms", m_isSendToAllRooms)
        .toString();
}

} // namespace persistent_data_entities
