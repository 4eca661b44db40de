/*
 * Maps a message type to the right needed to create it: issues and meetings are delegated to their
 * own creation watchers, and regular messages are granted.
 */
#include "permission_watchers/TextMessageTypeCreation.h"

#include "permission_watchers/CreateIssuesPermissionWatcher.h"
#include "permission_watchers/CreateMeetingsPermissionWatcher.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission textMessageTypeCreationPermission(const PermissionWatcher &watcher, qint64 roomId,
                                             bool isInDiscussion,
                                             const TextMessageType &textMessageType)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    switch (textMessageType.value()) {
    case TextMessageType::Issue:
        // Each delegating case builds a parentless temporary watcher for the same requester, room
        // and thread and returns its present answer; only the requester id and engine are taken
        // from the given watcher.
        return CreateIssuesPermissionWatcher(roomId, isInDiscussion, requesterUserId,
                                             watcher.engine(), nullptr)
            .permission();
    case TextMessageType::Meeting:
        return CreateMeetingsPermissionWatcher(roomId, isInDiscussion, requesterUserId,
                                               watcher.engine(), nullptr)
            .permission();
    case TextMessageType::Regular:
        break;
    }
    // Reached by Regular and by any value not listed in the switch.
    return Permission::granted();
}

} // namespace permission_watchers
