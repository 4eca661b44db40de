/*
 * Keeps one cache per PresenceStatusManager, as its child, holding recent pre-encoded status
 * answers keyed by the exact list of visible user ids. A change in the manager's announced count
 * empties it, and otherwise entries stay in least-recently-used order up to maxKeptAnswers.
 */
#include "impl/PresenceAnswerCache.h"

#include "impl/PreEncodedResponse.h"

#include "messages/presence/PresenceStatusesResponse.h"

#include "PresenceStatusManager.h"

namespace network_message_processor_impl {

using client_server_protocol::PresenceStatusesResponse;
using client_server_protocol::Response;

namespace {

using PreEncodedPresenceStatusesResponse = PreEncodedResponse<PresenceStatusesResponse>;

} // namespace

PresenceAnswerCache *
PresenceAnswerCache::instance(halvex_server_core::PresenceStatusManager *presence)
{
    // A direct child of this type is reused, so later calls with the same manager get the same
    // cache; the manager, as parent, deletes it.
    if (auto *found
        = presence->findChild<PresenceAnswerCache *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new PresenceAnswerCache(presence);
}

PresenceAnswerCache::PresenceAnswerCache(halvex_server_core::PresenceStatusManager *presence)
    : QObject(presence)
    , m_presence(presence)
    , m_keptChangeCount(presence->announcedChangeCount())
{
}

Response *PresenceAnswerCache::answer(int requestId, const QList<qint64> &visibleIds)
{
    const Answer &kept = keptAnswer(visibleIds);
    return new PreEncodedPresenceStatusesResponse(requestId, kept.encodedFields, kept.statuses);
}

const PresenceAnswerCache::Answer &PresenceAnswerCache::keptAnswer(const QList<qint64> &visibleIds)
{
    // A different announced count means some status may have changed, so all kept answers are
    // dropped rather than served stale.
    if (m_presence->announcedChangeCount() != m_keptChangeCount) {
        m_answers.clear();
        m_keptChangeCount = m_presence->announcedChangeCount();
    }
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i).visibleIds == visibleIds) {
            // A hit moves to the end, so removeFirst at the limit evicts the least recently used
            // answer.
            m_answers.move(i, m_answers.size() - 1);
            return m_answers.last();
        }
    }
    if (m_answers.size() == maxKeptAnswers)
        m_answers.removeFirst();
    Answer answer;
    answer.visibleIds = visibleIds;
    // Ascending ids: each status is appended to the flat map. A status read
    // for the first time is kept by the manager without a change.
    answer.statuses.reserve(visibleIds.size());
    for (qint64 id : visibleIds)
        answer.statuses.insert(id, m_presence->presenceStatus(id));
    // Encoded with request id 0, which fieldsOf drops; each answer puts its own request id in
    // front.
    answer.encodedFields = client_server_protocol::SharedBodyTailPointer::create(
        PreEncodedPresenceStatusesResponse::fieldsOf(PresenceStatusesResponse(0, answer.statuses)));
    m_answers.append(answer);
    return m_answers.last();
}

} // namespace network_message_processor_impl

#include "moc_PresenceAnswerCache.cpp"
