#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

#include "enumerations/TextMessageType.h"

namespace permission_watchers {

// Posting a message of a type into a room's main thread or a discussion (and
// announcing that one is typing): canSendTextMessages of that thread, and for
// an issue or a meeting the right to create one there, whose refusal is the
// answer as it stands.
class CreateTextMessagePermissionWatcher
    : public PermissionWatcherOf<CreateTextMessagePermissionWatcher, PermissionWatcher, qint64,
                                 bool, persistent_data_entities::TextMessageType>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // A Regular message.
    CreateTextMessagePermissionWatcher(qint64 roomId, bool isInDiscussion, qint64 requesterUserId,
                                       engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf(
            {roomId, isInDiscussion, persistent_data_entities::TextMessageType::Regular},
            requesterUserId, engine, parent)
    {
    }
    CreateTextMessagePermissionWatcher(
        qint64 roomId, bool isInDiscussion,
        const persistent_data_entities::TextMessageType &textMessageType, qint64 requesterUserId,
        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId, isInDiscussion, textMessageType}, requesterUserId, engine,
                              parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId, bool isInDiscussion,
                           const persistent_data_entities::TextMessageType &textMessageType);
};

} // namespace permission_watchers
