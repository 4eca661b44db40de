#pragma once

#include "entity_sets/FlatSet.h"
#include "text_messages/TextMessage.h"

#include <QByteArray>
#include <QMap>

namespace persistent_data_entities {

// A room's two-level message tree in ids and times only: the top-level
// messages, the replies under each parent, and every message's creation time.
class DiscussionChart
{
public:
    DiscussionChart() = default;
    DiscussionChart(qint64 roomId, const FlatSet<qint64> &topLevelTextMessageIds,
                    const QMap<qint64, FlatSet<qint64>> &parentToChildTextMessageIds,
                    const QMap<qint64, qint64> &textMessageIdToCreatedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &topLevelTextMessageIds() const { return m_topLevelTextMessageIds; }
    const QMap<qint64, FlatSet<qint64>> &parentToChildTextMessageIds() const
    {
        return m_parentToChildTextMessageIds;
    }
    const QMap<qint64, qint64> &textMessageIdToCreatedUtcMillis() const
    {
        return m_textMessageIdToCreatedUtcMillis;
    }

    FlatSet<qint64> childTextMessageIds(qint64 textMessageId) const;
    bool hasChildTextMessages(qint64 textMessageId) const;

    // Only the discussion chart cache keeps charts current, message by message.
    void onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage &message);
    void onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage &message);

    static DiscussionChart fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    bool canBeModifiedBy(const TextMessage &message) const;

    bool m_isNull = true;
    qint64 m_roomId = 0;
    FlatSet<qint64> m_topLevelTextMessageIds;
    QMap<qint64, FlatSet<qint64>> m_parentToChildTextMessageIds;
    QMap<qint64, qint64> m_textMessageIdToCreatedUtcMillis;
};

} // namespace persistent_data_entities
