#include "impl/RequestRows.h"
#include "impl/relays/CameraSnapshotBroadcastHandler.h"
#include "impl/relays/NotifyScreenSharingFinishedCommandHandler.h"
#include "impl/relays/RemoteUserInputEventHandler.h"
#include "impl/relays/SvcVideoFrameEventConfirmationCommandHandler.h"

#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/StartCallRequest.h"
#include "messages/screen_sharing/SendScreenVideoFrameRequest.h"

#include "permission_watchers/CanCallPermissionWatcher.h"
#include "permission_watchers/CanSendNudgePermissionWatcher.h"
#include "permission_watchers/ShareScreenPermissionWatcher.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

QList<RequestRow> mediaAndPresenceRows()
{
    using T = NetworkMessageType;
    return {
        relayed<CameraSnapshotBroadcastHandler>(&allowed),
        relayed<NotifyScreenSharingFinishedCommandHandler>(&allowed),
        unserved(T::TransmitSvcVideoFrameRequest, &allowed),
        relayed<SvcVideoFrameEventConfirmationCommandHandler>(&allowed),
        relayed<RemoteUserInputEventHandler>(&allowed),
        unserved(T::StartCallRequest,
                 &watched<CanCallPermissionWatcher, StartCallRequest, &StartCallRequest::roomId>),
        unserved(T::EndCallRequest, &allowed),
        unserved(T::AcceptCallRequest, &allowed),
        unserved(T::SendNudgeRequest,
                 &watched<CanSendNudgePermissionWatcher, SendNudgeRequest, &SendNudgeRequest::roomId>),
        unserved(T::SendScreenVideoFrameRequest,
                 &watched<ShareScreenPermissionWatcher, SendScreenVideoFrameRequest,
                          &SendScreenVideoFrameRequest::roomId>),
        unserved(T::SetRemoteControlEnabledRequest, &allowed),
        unserved(T::SetUserIntercomSummaryRequest, &allowed),
        unserved(T::KeyFrameForScreenSharingRequiredRequest, &allowed),
    };
}

} // namespace network_message_processor_impl
