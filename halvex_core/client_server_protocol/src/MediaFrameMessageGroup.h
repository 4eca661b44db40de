#pragma once

#include "AudioFrameEvent.h"
#include "CameraSnapshotBroadcast.h"
#include "SvcVideoFrameEventConfirmationCommand.h"
#include "TransmitAudioFrameCommand.h"
#include "TransmitSvcVideoFrameResponse.h"

namespace client_server_protocol {

// Audio frames, camera video frames and snapshots of calls and the intercom.
template<typename Registry> void addMediaFrameMessages(Registry &registry)
{
    registry.template add<CameraSnapshotBroadcast, TransmitAudioFrameCommand, AudioFrameEvent,
                          TransmitSvcVideoFrameResponse, SvcVideoFrameEventConfirmationCommand>();
}

} // namespace client_server_protocol
