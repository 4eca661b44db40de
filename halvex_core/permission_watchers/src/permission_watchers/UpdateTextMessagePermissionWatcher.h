#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

#include "enumerations/TextMessageType.h"

namespace permission_watchers {

// Editing a message, optionally changing its type: active administrators and
// the room's moderators, or its owner where he may edit his own messages in
// that thread. A new type must differ from the present one and must be one
// the requester may create there.
class UpdateTextMessagePermissionWatcher
    : public PermissionWatcherOf<UpdateTextMessagePermissionWatcher, PermissionWatcher, qint64,
                                 bool, persistent_data_entities::TextMessageType>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // The type stays.
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                       engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf(
            {textMessageId, false, persistent_data_entities::TextMessageType::Regular},
            requesterUserId, engine, parent)
    {
    }
    UpdateTextMessagePermissionWatcher(
        qint64 textMessageId, const persistent_data_entities::TextMessageType &newTextMessageType,
        qint64 requesterUserId, engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({textMessageId, true, newTextMessageType}, requesterUserId, engine,
                              parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 textMessageId,
                           bool hasNewTextMessageType,
                           const persistent_data_entities::TextMessageType &newTextMessageType);
};

} // namespace permission_watchers
