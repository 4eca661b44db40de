#pragma once

// The broadcasts and commands that the server takes rather than answers:
// one relay() per message type, each defined in its own file beside this
// one and listed in the request table through relayed<Message>().

#include "impl/relays/RelayContext.h"

#include "messages/attachments/AttachmentChecksumCalculationProgressBroadcast.h"
#include "messages/calls/CameraSnapshotBroadcast.h"
#include "messages/calls/SvcVideoFrameEventConfirmationCommand.h"
#include "messages/presence/TypingStateBroadcast.h"
#include "messages/screen_sharing/NotifyScreenSharingFinishedCommand.h"
#include "messages/screen_sharing/RemoteUserInputEvent.h"

namespace network_message_processor_impl {

// How far the uploader has got with the checksum of a file, passed on to
// the members of the file's room, the uploader's own connections included.
void relay(const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast &message,
           const RelayContext &from);

// The sender's camera picture, passed on to everyone who shares a room with
// the sender; a picture in someone else's name is refused.
void relay(const client_server_protocol::CameraSnapshotBroadcast &message,
           const RelayContext &from);

// The sender stopped sharing its screen in a room: the remote-control grants
// of that room end and the room's members are told.
void relay(const client_server_protocol::NotifyScreenSharingFinishedCommand &message,
           const RelayContext &from);

// Keyboard and mouse input of a remote controller, passed on only from the
// user who was granted control to the sessions of the user who granted it
// in that room.
void relay(const client_server_protocol::RemoteUserInputEvent &message, const RelayContext &from);

// The sender's client confirms a video frame, which tells the session's
// quality manager whether the client keeps up.
void relay(const client_server_protocol::SvcVideoFrameEventConfirmationCommand &message,
           const RelayContext &from);

// A user typing in a room, passed on to the room's other sessions in the
// sender's own name, whatever user id the client put in.
void relay(const client_server_protocol::TypingStateBroadcast &message, const RelayContext &from);

} // namespace network_message_processor_impl
