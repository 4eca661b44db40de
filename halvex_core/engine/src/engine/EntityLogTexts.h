#pragma once

#include <QString>

namespace engine {

// The not-found and already-exists texts that engines, watchers and request
// handlers log and send to clients; ids print as decimal numbers.

// "Attachment not found by attachmentId=5."
QString attachmentNotFoundText(qint64 attachmentId);
QString roomNotFoundText(qint64 roomId);
QString textMessageAlreadyExistsText(qint64 textMessageId);
QString textMessageNotFoundText(qint64 textMessageId);
QString topLevelTextMessageExpectedText(qint64 textMessageId);
QString userNotFoundText(qint64 userId);
// "UserToRoomRelation not found by userId=3 and roomId=7."
QString userToRoomRelationNotFoundText(qint64 userId, qint64 roomId);

} // namespace engine
