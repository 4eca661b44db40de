/*
 * Builds the engine's not-found and already-exists texts, each a fixed prefix followed by decimal
 * ids and a closing period, through one shared helper.
 */
#include "engine/EntityLogTexts.h"

namespace engine {

namespace {

// Prefix, id, then '.'; the prefix "Room not found by roomId=" with id 12 gives "Room not found by
// roomId=12.".
QString byIdText(const char *prefix, qint64 id)
{
    return QLatin1String(prefix) + QString::number(id) + QLatin1Char('.');
}

} // namespace

QString attachmentNotFoundText(qint64 attachmentId)
{
    return byIdText("Attachment not found by attachmentId=", attachmentId);
}

QString roomNotFoundText(qint64 roomId)
{
    return byIdText("Room not found by roomId=", roomId);
}

QString textMessageAlreadyExistsText(qint64 textMessageId)
{
    return byIdText("TextMessage already exists with textMessageId=", textMessageId);
}

QString textMessageNotFoundText(qint64 textMessageId)
{
    return byIdText("TextMessage not found by textMessageId=", textMessageId);
}

QString topLevelTextMessageExpectedText(qint64 textMessageId)
{
    return byIdText("Top level TextMessage expected by textMessageId=", textMessageId);
}

QString userNotFoundText(qint64 userId)
{
    return byIdText("User not found by userId=", userId);
}

QString userToRoomRelationNotFoundText(qint64 userId, qint64 roomId)
{
    // The first id is appended bare, and the helper adds the second id and the single closing
    // period.
    return QLatin1String("UserToRoomRelation not found by userId=") + QString::number(userId)
        + byIdText(" and roomId=", roomId);
}

} // namespace engine
