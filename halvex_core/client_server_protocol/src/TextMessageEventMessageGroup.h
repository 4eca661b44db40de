#pragma once

#include "CreateTextMessageRequest.h"
#include "CreateTextMessageResponse.h"
#include "TextMessageCreatedEvent.h"
#include "TextMessageDeletedEvent.h"
#include "TextMessageIdToLastModifiedResponse.h"
#include "TextMessagePagesResponse.h"
#include "TextMessageSummaryChecksumsResponse.h"
#include "TextMessageUpdatedEvent.h"
#include "TextMessagesInRoomResponse.h"
#include "UpdateTextMessageRequest.h"
#include "UpdateTextMessageResponse.h"

namespace client_server_protocol {

// The server's answers and events about text messages. TextMessagesInRoomResponse
// is built for the Web API only and is neither read nor copied.
template<typename Registry> void addTextMessageEventMessages(Registry &registry)
{
    registry.template add<CreateTextMessageResponse, UpdateTextMessageResponse,
                          TextMessageIdToLastModifiedResponse, TextMessageSummaryChecksumsResponse,
                          TextMessagePagesResponse, TextMessageCreatedEvent,
                          TextMessageUpdatedEvent, TextMessageDeletedEvent>();
    registry.template addErrorResponse<CreateTextMessageRequest, CreateTextMessageResponse>();
    registry.template addErrorResponse<UpdateTextMessageRequest, UpdateTextMessageResponse>();
}

} // namespace client_server_protocol
