/*
 * Declares the permission states of one room as an X-macro list of (blob key, field) pairs.
 * RoomPermissions expands that list into one getter per field here and into its text form in the
 * .cpp, while the PermissionSet<RoomPermissions, 24> base holds the states. Four convenience
 * methods take an inDiscussion flag and return either the main-thread field or the discussion
 * field of an action that exists in both. The set is read from an ArgMap blob by key: the pointer
 * overload reports failure, and the value overload falls back to the default set.
 */
#pragma once

#include "permissions/PermissionSet.h"

namespace persistent_data_entities {

// Blob key and field of every action inside one room, in field order.
#define HALVEX_ROOM_PERMISSIONS_FIELDS(X)                                                          \
    X(1, canSendTextMessagesInMainThread)                                                          \
    X(2, canSendTextMessagesInDiscussion)                                                          \
    X(3, canEditOrDeleteOwnTextMessagesInMainThread)                                               \
    X(4, canEditOrDeleteOwnTextMessagesInDiscussion)                                               \
    X(5, canAttachOrDeleteFilesInOwnTextMessagesInMainThread)                                      \
    X(6, canAttachOrDeleteFilesInOwnTextMessagesInDiscussion)                                      \
    X(7, canSendFilesIntoRoomInMainThread)                                                         \
    X(8, canSendFilesIntoRoomInDiscussion)                                                         \
    X(9, canReactToTextMessagesWithEmojiInMainThread)                                              \
    X(10, canReactToTextMessagesWithEmojiInDiscussion)                                             \
    X(11, canChangePropertiesOfUnrelatedIssues)                                                    \
    X(12, canRecordMeetings)                                                                       \
    X(13, canUseIntercom)                                                                          \
    X(14, canIntercomListen)                                                                       \
    X(15, canIntercomTalk)                                                                         \
    X(16, canIntercomWatchVideo)                                                                   \
    X(17, canIntercomStreamVideo)                                                                  \
    X(18, canShareScreen)                                                                          \
    X(19, canSendNudge)                                                                            \
    X(20, uiCanSeeWhoReadTextMessageInMainThread)                                                  \
    X(21, uiCanSeeWhoReadTextMessageInDiscussion)                                                  \
    X(22, uiCanSeeRoomSidebar)                                                                     \
    X(23, canCreateIssues)                                                                         \
    X(24, canCreateMeetings)

// The 24 equals the number of entries in HALVEX_ROOM_PERMISSIONS_FIELDS, whose keys run from 1 to
// 24 in field order.
class RoomPermissions : public PermissionSet<RoomPermissions, 24>
{
public:
    using PermissionSet::PermissionSet;

    // Produces one getter per list entry through HALVEX_PERMISSION_GETTER, named after the field,
    // such as canRecordMeetings() for key 12.
    HALVEX_ROOM_PERMISSIONS_FIELDS(HALVEX_PERMISSION_GETTER)

    // The field for the main thread, or for a discussion when inDiscussion.
    PermissionState canSendTextMessages(bool inDiscussion) const;
    // Like canSendTextMessages: gives the discussion field (key 4) when inDiscussion is true,
    // otherwise the main-thread field (key 3).
    PermissionState canEditOrDeleteOwnTextMessages(bool inDiscussion) const;
    // Gives the discussion field (key 6) when inDiscussion is true, otherwise the main-thread
    // field (key 5).
    PermissionState canAttachOrDeleteFilesInOwnTextMessages(bool inDiscussion) const;
    // Gives the discussion field (key 8) when inDiscussion is true, otherwise the main-thread
    // field (key 7).
    PermissionState canSendFilesIntoRoom(bool inDiscussion) const;

    // On bytes that are no ArgMap logs, leaves *out and gives false.
    static bool fromByteArray(const QByteArray &bytes, RoomPermissions *out);
    // All Inherited when the bytes cannot be read.
    static RoomPermissions fromByteArray(const QByteArray &bytes);

    // The states print as their numbers.
    QString toString() const;
};

} // namespace persistent_data_entities
