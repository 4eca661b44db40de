/*
 * A header-only template that registers the server-sent text message types with any registry
 * offering add and addErrorResponse. TextMessageEventMessageGroup.cpp instantiates it for
 * MessageRegistry. The matching requests are registered by addTextMessageMessages.
 */
#pragma once

#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "messages/text_messages/TextMessageDeletedEvent.h"
#include "messages/text_messages/TextMessageIdToLastModifiedResponse.h"
#include "messages/text_messages/TextMessagePagesResponse.h"
#include "messages/text_messages/TextMessageSummaryChecksumsResponse.h"
#include "messages/text_messages/TextMessageUpdatedEvent.h"
#include "messages/text_messages/TextMessagesInRoomResponse.h"
#include "messages/text_messages/UpdateTextMessageRequest.h"
#include "messages/text_messages/UpdateTextMessageResponse.h"

namespace client_server_protocol {

// The server's answers and events about text messages. TextMessagesInRoomResponse
// is built for the Web API only and is neither read nor copied.
template<typename Registry> void addTextMessageEventMessages(Registry &registry)
{
    // The template keyword is required because registry has a dependent type and add is a member
    // template called with explicit arguments.
    registry.template add<CreateTextMessageResponse, UpdateTextMessageResponse,
                          TextMessageIdToLastModifiedResponse, TextMessageSummaryChecksumsResponse,
                          TextMessagePagesResponse, TextMessageCreatedEvent,
                          TextMessageUpdatedEvent, TextMessageDeletedEvent>();
    // Maps each request to the response type built when it fails; create and update are the only
    // requests mapped here.
    registry.template addErrorResponse<CreateTextMessageRequest, CreateTextMessageResponse>();
    registry.template addErrorResponse<UpdateTextMessageRequest, UpdateTextMessageResponse>();
}

} // namespace client_server_protocol
