/*
 * Writes a user id followed by one room-id and id-list pair per room, and reads the pairs back
 * until the input runs out.
 */
#include "summaries/UnreadTextMessagesSummary.h"

#include "serialization/ArgReader.h"

#include <QDebug>

namespace persistent_data_entities {

UnreadTextMessagesSummary::UnreadTextMessagesSummary(
    qint64 userId, const QMap<qint64, QList<qint64>> &unreadTextMessageIdsByRoomId)
    : m_isNull(false)
    , m_userId(userId)
    , m_unreadTextMessageIdsByRoomId(unreadTextMessageIdsByRoomId)
{
}

UnreadTextMessagesSummary UnreadTextMessagesSummary::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    QMap<qint64, QList<qint64>> idsByRoomId;
    while (reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const QList<qint64> ids = reader.readInt64Vector();
        // A pair goes in only when both of its reads succeeded; a room id met twice keeps its last
        // list.
        if (!reader.hasError())
            idsByRoomId.insert(roomId, ids);
    }
    // Any read error, even after good pairs, gives the null form instead of a partial summary.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return UnreadTextMessagesSummary(userId, idsByRoomId);
}

QByteArray UnreadTextMessagesSummary::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.appendInt64(m_userId);
    // QMap gives ascending room ids, so equal summaries write equal bytes.
    for (auto it = m_unreadTextMessageIdsByRoomId.cbegin();
         it != m_unreadTextMessageIdsByRoomId.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt64Vector(it.value());
    }
    return args.toByteArray();
}

} // namespace persistent_data_entities
