#pragma once

#include "records/EntityEntries.h"

#include "framework/SharedBodyTail.h"

#include <QList>
#include <QObject>

namespace client_server_protocol {
class Response;
}

namespace halvex_server_core {
class PresenceStatusManager;
}

namespace network_message_processor_impl {

// The answer to "the statuses of everybody I may see", the same for all who
// may see the same users: when a large room's members ask together after
// their login, the server encodes and compresses the statuses of the room's
// members once instead of once per member, and the answers waiting for
// their sockets share one copy.
//
// Any change of an announced status drops what was kept, so the next
// requester sees it. At most maxKeptAnswers lists of users are kept, the
// one asked for least recently going first.
//
// One per presence status manager, its child, found or made by instance().
// Main thread only.
class PresenceAnswerCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxKeptAnswers = 4;

    static PresenceAnswerCache *instance(halvex_server_core::PresenceStatusManager *presence);

    // The PresenceStatusesResponse with the status of each of visibleIds,
    // which ascend; the caller takes it.
    client_server_protocol::Response *answer(int requestId, const QList<qint64> &visibleIds);

private:
    struct Answer
    {
        QList<qint64> visibleIds;
        client_server_protocol::PresenceStatusMap statuses;
        client_server_protocol::SharedBodyTailPointer encodedFields;
    };

    explicit PresenceAnswerCache(halvex_server_core::PresenceStatusManager *presence);

    const Answer &keptAnswer(const QList<qint64> &visibleIds);

    halvex_server_core::PresenceStatusManager *m_presence;
    // The manager's announcedChangeCount when the kept answers were made.
    quint64 m_keptChangeCount;
    // The one asked for most recently last.
    QList<Answer> m_answers;
};

} // namespace network_message_processor_impl
