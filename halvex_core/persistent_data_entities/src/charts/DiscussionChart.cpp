/*
 * Keeps a room's chart in three collections: top-level ids, the replies under each parent, and the
 * creation time of each message. The two update hooks mirror one inserted, updated or deleted
 * message. Both first check through canBeModifiedBy that the chart is non-null and that the
 * message belongs to its room. Reading and writing the blob go to DiscussionChartSerializer.
 */
#include "charts/DiscussionChart.h"

#include "charts/DiscussionChartSerializer.h"

#include <QDebug>

namespace persistent_data_entities {

DiscussionChart::DiscussionChart(qint64 roomId, const FlatSet<qint64> &topLevelTextMessageIds,
                                 const QMap<qint64, FlatSet<qint64>> &parentToChildTextMessageIds,
                                 const QMap<qint64, qint64> &textMessageIdToCreatedUtcMillis)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_topLevelTextMessageIds(topLevelTextMessageIds)
    , m_parentToChildTextMessageIds(parentToChildTextMessageIds)
    , m_textMessageIdToCreatedUtcMillis(textMessageIdToCreatedUtcMillis)
{
}

FlatSet<qint64> DiscussionChart::childTextMessageIds(qint64 textMessageId) const
{
    // value() gives an empty set for a parent that has no entry.
    return m_parentToChildTextMessageIds.value(textMessageId);
}

bool DiscussionChart::hasChildTextMessages(qint64 textMessageId) const
{
    // This is true while the parent has an entry. Once the delete hook removes a parent's last
    // reply, that parent no longer counts.
    return m_parentToChildTextMessageIds.contains(textMessageId);
}

bool DiscussionChart::canBeModifiedBy(const TextMessage &message) const
{
    // A null chart takes no changes. Each refusal is logged and the message is ignored.
    if (m_isNull) {
        qCritical() << "The modifier method cannot be called on a null DiscussionChart.";
        return false;
    }
    if (message.roomId() != m_roomId) {
        qCritical() << "Wrong roomId";
        return false;
    }
    return true;
}

void DiscussionChart::onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(
    const TextMessage &message)
{
    if (!canBeModifiedBy(message))
        return;
    // A reply makes its parent top-level and is filed under that parent, but the reply itself is
    // not made top-level. For example, reply 7 under parent 3 adds 3 to the top-level ids and 7 to
    // the set under 3; operator[] creates that set when it is missing.
    if (message.isInDiscussion()) {
        m_topLevelTextMessageIds.insert(message.parentTextMessageId());
        m_parentToChildTextMessageIds[message.parentTextMessageId()].insert(
            message.textMessageId());
    } else {
        m_topLevelTextMessageIds.insert(message.textMessageId());
    }
    // insert replaces the time for an id that is already known, so an update keeps one entry.
    m_textMessageIdToCreatedUtcMillis.insert(message.textMessageId(), message.createdUtcMillis());
}

void DiscussionChart::onTextMessageDeleted_usedByDiscussionChartCacheOnly(
    const TextMessage &message)
{
    if (!canBeModifiedBy(message))
        return;
    // This runs for replies too, so it removes the message whichever way it was filed.
    m_topLevelTextMessageIds.remove(message.textMessageId());
    if (message.isInDiscussion()) {
        const auto siblings = m_parentToChildTextMessageIds.find(message.parentTextMessageId());
        if (siblings != m_parentToChildTextMessageIds.end()) {
            siblings->remove(message.textMessageId());
            // An emptied set is erased so that hasChildTextMessages turns false for that parent.
            if (siblings->isEmpty())
                m_parentToChildTextMessageIds.erase(siblings);
        }
    }
    m_textMessageIdToCreatedUtcMillis.remove(message.textMessageId());
}

DiscussionChart DiscussionChart::fromByteArray(const QByteArray &bytes)
{
    return DiscussionChartSerializer::fromByteArray(bytes);
}

QByteArray DiscussionChart::toByteArray() const
{
    return DiscussionChartSerializer::toByteArray(*this);
}

} // namespace persistent_data_entities
