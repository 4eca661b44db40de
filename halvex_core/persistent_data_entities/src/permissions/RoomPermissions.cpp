/*
 * Implements RoomPermissions' choice between the main-thread and discussion variant of paired
 * actions, its blob reading and its text form. Reading goes through fromArgMapBytes from
 * PermissionSet. The text form expands the same HALVEX_ROOM_PERMISSIONS_FIELDS list as the
 * header's getters, so a field added to that list appears in toString without changes here.
 */
#include "permissions/RoomPermissions.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

PermissionState RoomPermissions::canSendTextMessages(bool inDiscussion) const
{
    return inDiscussion ? canSendTextMessagesInDiscussion() : canSendTextMessagesInMainThread();
}

PermissionState RoomPermissions::canEditOrDeleteOwnTextMessages(bool inDiscussion) const
{
    return inDiscussion ? canEditOrDeleteOwnTextMessagesInDiscussion()
                        : canEditOrDeleteOwnTextMessagesInMainThread();
}

PermissionState RoomPermissions::canAttachOrDeleteFilesInOwnTextMessages(bool inDiscussion) const
{
    return inDiscussion ? canAttachOrDeleteFilesInOwnTextMessagesInDiscussion()
                        : canAttachOrDeleteFilesInOwnTextMessagesInMainThread();
}

PermissionState RoomPermissions::canSendFilesIntoRoom(bool inDiscussion) const
{
    return inDiscussion ? canSendFilesIntoRoomInDiscussion() : canSendFilesIntoRoomInMainThread();
}

bool RoomPermissions::fromByteArray(const QByteArray &bytes, RoomPermissions *out)
{
    return fromArgMapBytes(bytes, out);
}

// The pointer overload's result is dropped, so bytes that cannot be read leave the
// default-constructed set.
RoomPermissions RoomPermissions::fromByteArray(const QByteArray &bytes)
{
    RoomPermissions permissions;
    fromByteArray(bytes, &permissions);
    return permissions;
}

QString RoomPermissions::toString() const
{
    ToStringBuilder builder(QStringLiteral("RoomPermissions"));
// For example, X(12, canRecordMeetings) adds the key "m_canRecordMeetings" with the number
// canRecordMeetings().toInt().
#define HALVEX_ADD_STATE_NUMBER(key, field)                                                        \
    builder.addInt(QStringLiteral("m_" #field), field().toInt());
    HALVEX_ROOM_PERMISSIONS_FIELDS(HALVEX_ADD_STATE_NUMBER)
#undef HALVEX_ADD_STATE_NUMBER
    return builder.toString();
}

} // namespace persistent_data_entities
