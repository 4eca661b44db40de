#pragma once

#include "charts/DiscussionChart.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace storage {
class Storage;
}

namespace engine {
class AttachmentEngine;
class TextMessageDeletedEngineEvent;
} // namespace engine

namespace engine_impl {

// One run of message deletions: each message goes after its replies (depth
// first, ascending ids) and its attachments, each with its own events. The
// walk keeps its own stack and marks every message it reaches, so stored
// parents that form a chain or a loop neither recurse nor repeat; each room's
// discussion chart is read once per run, which keeps a room's bulk deletion
// linear.
class TextMessageDeletion
{
public:
    using Announce = std::function<void(const engine::TextMessageDeletedEngineEvent &)>;

    TextMessageDeletion(storage::Storage *storage, engine::AttachmentEngine *attachmentEngine,
                        Announce announce);

    // Logs a message that is not stored (any more) and goes on.
    void deleteTextMessage(qint64 textMessageId);

private:
    const persistent_data_entities::DiscussionChart &chartOfRoom(qint64 roomId);
    // Deletes the message's attachments and row, then announces it.
    void deleteOne(const persistent_data_entities::TextMessage &textMessage);

    storage::Storage *m_storage;
    engine::AttachmentEngine *m_attachmentEngine;
    Announce m_announce;
    QHash<qint64, persistent_data_entities::DiscussionChart> m_chartByRoomId;
    QSet<qint64> m_reached;
};

} // namespace engine_impl
