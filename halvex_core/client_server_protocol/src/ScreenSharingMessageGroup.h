/*
 * Gives a registry the screen-sharing types in one call to add, then pairs two requests with their
 * responses for errors. The types cover video frames, key-frame requests, the finish notice and
 * remote control.
 */
#pragma once

#include "KeyFrameForScreenSharingRequiredEvent.h"
#include "KeyFrameForScreenSharingRequiredRequest.h"
#include "KeyFrameForScreenSharingRequiredResponse.h"
#include "NotifyScreenSharingFinishedCommand.h"
#include "RemoteControlEnabledEvent.h"
#include "RemoteUserInputEvent.h"
#include "ScreenVideoFrameEvent.h"
#include "SendScreenVideoFrameRequest.h"
#include "SendScreenVideoFrameResponse.h"
#include "SetRemoteControlEnabledRequest.h"
#include "SetRemoteControlEnabledResponse.h"

namespace client_server_protocol {

// Screen sharing and the remote control of a shared screen. A refused key
// frame request gets no typed answer.
template<typename Registry> void addScreenSharingMessages(Registry &registry)
{
    // Three sets of request, response and event: frames, key frames and remote control.
    // NotifyScreenSharingFinishedCommand and RemoteUserInputEvent stand without a request.
    registry.template add<SendScreenVideoFrameRequest, SendScreenVideoFrameResponse,
                          ScreenVideoFrameEvent, KeyFrameForScreenSharingRequiredRequest,
                          KeyFrameForScreenSharingRequiredResponse,
                          KeyFrameForScreenSharingRequiredEvent, NotifyScreenSharingFinishedCommand,
                          SetRemoteControlEnabledRequest, SetRemoteControlEnabledResponse,
                          RemoteControlEnabledEvent, RemoteUserInputEvent>();
    // Sending a frame and switching remote control are the two requests paired for errors.
    registry.template addErrorResponse<SendScreenVideoFrameRequest, SendScreenVideoFrameResponse>();
    registry.template addErrorResponse<SetRemoteControlEnabledRequest,
                                       SetRemoteControlEnabledResponse>();
}

} // namespace client_server_protocol
