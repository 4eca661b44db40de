/*
 * Declares the kinds of engine event as an enumeration over qint32, built from an X-macro list
 * that pairs each name with a fixed number from 0 to 29. HALVEX_ENUMERATION is handed that list
 * together with UserCreated, an "Unexpected value:" text and two policy options. name() turns a
 * value's name into its event class's name. Watchers switch on value() to choose the events they
 * handle, then cast the event to the matching class, so a value and its class must stay paired.
 */
#pragma once

#include "prime/Enumeration.h"

namespace engine {

// What an EngineEvent announces. Every value but UserPictureCreated and
// LocalDataItemUpdated has an event class of the same name plus "EngineEvent";
// those two are named but never emitted.
#define HALVEX_ENGINE_EVENT_TYPE_VALUES(X)                                                         \
    X(UserCreated, 0)                                                                              \
    X(UserUpdated, 1)                                                                              \
    X(UserDeleted, 2)                                                                              \
    X(UserPictureCreated, 3)                                                                       \
    X(UserPictureChanged, 4)                                                                       \
    X(UserPictureDeleted, 5)                                                                       \
    X(RoomCreated, 6)                                                                              \
    X(RoomUpdated, 7)                                                                              \
    X(RoomDeleted, 8)                                                                              \
    X(ChatHistoryCleared, 9)                                                                       \
    X(UserToRoomRelationCreated, 10)                                                               \
    X(UserToRoomRelationUpdated, 11)                                                               \
    X(UserToRoomRelationDeleted, 12)                                                               \
    X(TextMessagesCreated, 13)                                                                     \
    X(TextMessagesUpdated, 14)                                                                     \
    X(TextMessageDeleted, 15)                                                                      \
    X(AttachmentCreated, 16)                                                                       \
    X(AttachmentUpdated, 17)                                                                       \
    X(AttachmentDeleted, 18)                                                                       \
    X(AttachmentUploadTaskCreated, 19)                                                             \
    X(AttachmentUploadTaskUpdated, 20)                                                             \
    X(AttachmentUploadTaskDeleted, 21)                                                             \
    X(AttachmentDownloadTaskCreated, 22)                                                           \
    X(AttachmentDownloadTaskUpdated, 23)                                                           \
    X(AttachmentDownloadTaskDeleted, 24)                                                           \
    X(LocalDataItemCreated, 25)                                                                    \
    X(LocalDataItemUpdated, 26)                                                                    \
    X(LocalDataItemDeleted, 27)                                                                    \
    X(ServerPropertyChanged, 28)                                                                   \
    X(TextMessagesMarkedAsRead, 29)

// Each event class passes one of these values as its template argument, as
// LocalDataItemCreatedEngineEvent does. A watcher's static_cast from EngineEvent is sound only
// when type() holds that same value.
class EngineEventType : public Enumeration<EngineEventType, qint32>
{
    // The numbers are written out rather than implied by position, so moving an entry keeps its
    // number. A new value takes a number no other entry uses, such as 30, and leaves the existing
    // ones as they are.
    HALVEX_ENUMERATION(EngineEventType, qint32, HALVEX_ENGINE_EVENT_TYPE_VALUES, UserCreated,
                       "Unexpected value:", UnknownNumberName::LoggedPlain, AllValues::Listed)

    // The event class's name, "UserCreatedEngineEvent" for UserCreated; an
    // unknown number is logged at critical level and printed as the number.
    QString name() const;
};

} // namespace engine
