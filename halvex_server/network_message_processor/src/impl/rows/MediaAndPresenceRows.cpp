/*
 * Lists call, screen-sharing, camera and intercom traffic with its permission rules. Four message
 * types are relayed rather than handled, and of those only the screen-sharing-finished command is
 * checked against the room; the other three use allowed. Starting a call, nudging and sending
 * screen frames are checked by watchers given the request's roomId, while ending or accepting a
 * call, SVC frame transmission and intercom summaries use allowed.
 */
#include "impl/RequestRows.h"
#include "impl/relays/Relays.h"

#include "impl/handlers/AcceptCallRequestHandler.h"
#include "impl/handlers/EndCallRequestHandler.h"
#include "impl/handlers/KeyFrameForScreenSharingRequiredRequestHandler.h"
#include "impl/handlers/SendNudgeRequestHandler.h"
#include "impl/handlers/SendScreenVideoFrameRequestHandler.h"
#include "impl/handlers/SetRemoteControlEnabledRequestHandler.h"
#include "impl/handlers/SetUserIntercomSummaryRequestHandler.h"
#include "impl/handlers/StartCallRequestHandler.h"
#include "impl/handlers/TransmitSvcVideoFrameRequestHandler.h"

#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/StartCallRequest.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredRequest.h"
#include "messages/screen_sharing/SendScreenVideoFrameRequest.h"
#include "messages/screen_sharing/SetRemoteControlEnabledRequest.h"

#include "permission_watchers/CanCallPermissionWatcher.h"
#include "permission_watchers/CanSendNudgePermissionWatcher.h"
#include "permission_watchers/ShareScreenPermissionWatcher.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

// No rule is defined locally: every entry uses allowed, roomContentRule or a watcher given the
// single roomId field, so each checked request must carry a roomId member.
QList<RequestRow> mediaAndPresenceRows()
{
    return {
        relayed<CameraSnapshotBroadcast>(&allowed),
        relayed<NotifyScreenSharingFinishedCommand>(roomContentRule<NotifyScreenSharingFinishedCommand>),
        relayed<SvcVideoFrameEventConfirmationCommand>(&allowed),
        relayed<RemoteUserInputEvent>(&allowed),
        afterLogin<TransmitSvcVideoFrameRequestHandler>(&allowed),
        afterLogin<StartCallRequestHandler>(
                &watched<CanCallPermissionWatcher, StartCallRequest, &StartCallRequest::roomId>),
        afterLogin<EndCallRequestHandler>(&allowed),
        afterLogin<AcceptCallRequestHandler>(&allowed),
        afterLogin<SendNudgeRequestHandler>(
                &watched<CanSendNudgePermissionWatcher, SendNudgeRequest, &SendNudgeRequest::roomId>),
        afterLogin<SendScreenVideoFrameRequestHandler>(
                &watched<ShareScreenPermissionWatcher, SendScreenVideoFrameRequest,
                         &SendScreenVideoFrameRequest::roomId>),
        // Remote control of a room's shared screen, and key frames of it, are for
        // the room's members.
        afterLogin<SetRemoteControlEnabledRequestHandler>(
                roomContentRule<SetRemoteControlEnabledRequest>),
        afterLogin<SetUserIntercomSummaryRequestHandler>(&allowed),
        afterLogin<KeyFrameForScreenSharingRequiredRequestHandler>(
                roomContentRule<KeyFrameForScreenSharingRequiredRequest>),
    };
}

} // namespace network_message_processor_impl
