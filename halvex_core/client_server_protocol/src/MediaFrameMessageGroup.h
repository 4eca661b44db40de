#pragma once

#include "AudioFrameEvent.h"
#include "CameraSnapshotBroadcast.h"
#include "SvcVideoFrameEvent.h"
#include "SvcVideoFrameEventConfirmationCommand.h"
#include "TransmitAudioFrameCommand.h"
#include "TransmitSvcVideoFrameRequest.h"
#include "TransmitSvcVideoFrameResponse.h"

namespace client_server_protocol {

// Audio frames, camera video frames and snapshots of calls and the intercom.
template<typename Registry> void addMediaFrameMessages(Registry &registry)
{
    registry.template add<CameraSnapshotBroadcast, TransmitAudioFrameCommand, AudioFrameEvent,
                          TransmitSvcVideoFrameRequest, TransmitSvcVideoFrameResponse,
                          SvcVideoFrameEvent, SvcVideoFrameEventConfirmationCommand>();
}

} // namespace client_server_protocol
