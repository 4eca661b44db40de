/*
 * Gathers the screen sharing message headers and defines addScreenSharingMessages. It registers
 * eleven types in one add call and pairs two requests with typed error answers;
 * ScreenSharingMessageGroup.cpp instantiates it for MessageRegistry.
 */
#pragma once

#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredEvent.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredRequest.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredResponse.h"
#include "messages/screen_sharing/NotifyScreenSharingFinishedCommand.h"
#include "messages/screen_sharing/RemoteControlEnabledEvent.h"
#include "messages/screen_sharing/RemoteUserInputEvent.h"
#include "messages/screen_sharing/ScreenVideoFrameEvent.h"
#include "messages/screen_sharing/SendScreenVideoFrameRequest.h"
#include "messages/screen_sharing/SendScreenVideoFrameResponse.h"
#include "messages/screen_sharing/SetRemoteControlEnabledRequest.h"
#include "messages/screen_sharing/SetRemoteControlEnabledResponse.h"

namespace client_server_protocol {

// Screen sharing and the remote control of a shared screen. A refused key
// frame request gets no typed answer.
template<typename Registry> void addScreenSharingMessages(Registry &registry)
{
    // The types come in request, response and event order for each feature: frames, key frames and
    // remote control. NotifyScreenSharingFinishedCommand and RemoteUserInputEvent stand alone,
    // with no request or response.
    registry.template add<SendScreenVideoFrameRequest, SendScreenVideoFrameResponse,
                          ScreenVideoFrameEvent, KeyFrameForScreenSharingRequiredRequest,
                          KeyFrameForScreenSharingRequiredResponse,
                          KeyFrameForScreenSharingRequiredEvent, NotifyScreenSharingFinishedCommand,
                          SetRemoteControlEnabledRequest, SetRemoteControlEnabledResponse,
                          RemoteControlEnabledEvent, RemoteUserInputEvent>();
    // Only the frame request and the remote control request are paired; the events and the command
    // get no error answer here.
    registry.template addErrorResponse<SendScreenVideoFrameRequest, SendScreenVideoFrameResponse>();
    registry.template addErrorResponse<SetRemoteControlEnabledRequest,
                                       SetRemoteControlEnabledResponse>();
}

} // namespace client_server_protocol
