/*
 * Registers the messages that carry audio, video and snapshot frames for calls and the intercom.
 * None of them is paired with an error response, not even TransmitSvcVideoFrameRequest; its
 * response type is declared without an error entry.
 */
#pragma once

#include "messages/calls/AudioFrameEvent.h"
#include "messages/calls/CameraSnapshotBroadcast.h"
#include "messages/calls/SvcVideoFrameEvent.h"
#include "messages/calls/SvcVideoFrameEventConfirmationCommand.h"
#include "messages/calls/TransmitAudioFrameCommand.h"
#include "messages/calls/TransmitSvcVideoFrameRequest.h"
#include "messages/calls/TransmitSvcVideoFrameResponse.h"

namespace client_server_protocol {

// Audio frames, camera video frames and snapshots of calls and the intercom.
template<typename Registry> void addMediaFrameMessages(Registry &registry)
{
    registry.template add<CameraSnapshotBroadcast, TransmitAudioFrameCommand, AudioFrameEvent,
                          TransmitSvcVideoFrameRequest, TransmitSvcVideoFrameResponse,
                          SvcVideoFrameEvent, SvcVideoFrameEventConfirmationCommand>();
}

} // namespace client_server_protocol
