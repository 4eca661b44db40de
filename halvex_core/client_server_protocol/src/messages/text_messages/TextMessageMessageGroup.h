/*
 * A template that registers text-message requests and most of their responses with any registry
 * offering add and addErrorResponse. TextMessageMessageGroup.cpp instantiates it for
 * MessageRegistry. It works alongside addTextMessageEventMessages, which registers the remaining
 * responses and the events. That function also maps error responses for create and update.
 */
#pragma once

#include "messages/text_messages/BroadcastTextMessageRequest.h"
#include "messages/text_messages/BroadcastTextMessageResponse.h"
#include "messages/text_messages/ClearChatHistoryRequest.h"
#include "messages/text_messages/ClearChatHistoryResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/DeleteTextMessageRequest.h"
#include "messages/text_messages/DeleteTextMessageResponse.h"
#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"
#include "messages/text_messages/LatestTextMessagesInRoomResponse.h"
#include "messages/text_messages/SetIssueAssigneesRequest.h"
#include "messages/text_messages/SetIssueAssigneesResponse.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsRequest.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsResponse.h"
#include "messages/text_messages/TextMessageIdToLastModifiedRequest.h"
#include "messages/text_messages/TextMessagePagesRequest.h"
#include "messages/text_messages/TextMessageSummaryChecksumsRequest.h"
#include "messages/text_messages/TextMessagesRequest.h"
#include "messages/text_messages/TextMessagesResponse.h"
#include "messages/text_messages/UpdateTextMessageRequest.h"

namespace client_server_protocol {

// Posting, editing, deleting and syncing text messages. The in-process
// TextMessagesInRoomRequest is never decoded and so not registered.
template<typename Registry> void addTextMessageMessages(Registry &registry)
{
    // The responses to the checksum, page, last-modified, create and update requests are absent
    // here; addTextMessageEventMessages adds them, so both functions must run for those exchanges
    // to decode fully.
    registry.template add<
        TextMessageSummaryChecksumsRequest, TextMessagePagesRequest,
        TextMessageIdToLastModifiedRequest, TextMessagesRequest, TextMessagesResponse,
        LatestTextMessagesInRoomRequest, LatestTextMessagesInRoomResponse, CreateTextMessageRequest,
        UpdateTextMessageRequest, DeleteTextMessageRequest, DeleteTextMessageResponse,
        SetTextMessagesReadTimestampsRequest, SetTextMessagesReadTimestampsResponse,
        SetIssueAssigneesRequest, SetIssueAssigneesResponse, BroadcastTextMessageRequest,
        BroadcastTextMessageResponse, ClearChatHistoryRequest, ClearChatHistoryResponse>();
    // Only delete, read timestamps and issue assignees get an error response mapping here. Apart
    // from create and update, the other requests listed above get none from either function.
    registry.template addErrorResponse<DeleteTextMessageRequest, DeleteTextMessageResponse>();
    // The read timestamps request can also fail during decoding, when completeDecoded finds a
    // timestamp count that is neither zero nor the id count.
    registry.template addErrorResponse<SetTextMessagesReadTimestampsRequest,
                                       SetTextMessagesReadTimestampsResponse>();
    registry.template addErrorResponse<SetIssueAssigneesRequest, SetIssueAssigneesResponse>();
}

} // namespace client_server_protocol
