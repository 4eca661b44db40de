/*
 * Gives a registry the client's text-message requests, with some of their responses, in one call
 * to add. It then pairs three requests with their responses for errors.
 */
#pragma once

#include "BroadcastTextMessageRequest.h"
#include "ClearChatHistoryRequest.h"
#include "CreateTextMessageRequest.h"
#include "DeleteTextMessageRequest.h"
#include "LatestTextMessagesInRoomRequest.h"
#include "LatestTextMessagesInRoomResponse.h"
#include "SetIssueAssigneesRequest.h"
#include "SetTextMessagesReadTimestampsRequest.h"
#include "TextMessageIdToLastModifiedRequest.h"
#include "TextMessagePagesRequest.h"
#include "TextMessageSummaryChecksumsRequest.h"
#include "TextMessagesRequest.h"
#include "TextMessagesResponse.h"
#include "UpdateTextMessageRequest.h"

namespace client_server_protocol {

// Posting, editing, deleting and syncing text messages. The in-process
// TextMessagesInRoomRequest is never decoded and so not registered.
template<typename Registry> void addTextMessageMessages(Registry &registry)
{
    // The summary-checksum, page and last-modified requests, CreateTextMessageRequest and
    // UpdateTextMessageRequest appear without responses. addTextMessageEventMessages adds those
    // answers and pairs the create and update requests.
    registry.template add<
        TextMessageSummaryChecksumsRequest, TextMessagePagesRequest,
        TextMessageIdToLastModifiedRequest, TextMessagesRequest, TextMessagesResponse,
        LatestTextMessagesInRoomRequest, LatestTextMessagesInRoomResponse, CreateTextMessageRequest,
        UpdateTextMessageRequest, DeleteTextMessageRequest, DeleteTextMessageResponse,
        SetTextMessagesReadTimestampsRequest, SetTextMessagesReadTimestampsResponse,
        SetIssueAssigneesRequest, SetIssueAssigneesResponse, BroadcastTextMessageRequest,
        BroadcastTextMessageResponse, ClearChatHistoryRequest, ClearChatHistoryResponse>();
    // Deleting, setting read timestamps and setting issue assignees are paired.
    // TextMessagesRequest, LatestTextMessagesInRoomRequest, BroadcastTextMessageRequest and
    // ClearChatHistoryRequest are not, though their responses are in the list.
    registry.template addErrorResponse<DeleteTextMessageRequest, DeleteTextMessageResponse>();
    registry.template addErrorResponse<SetTextMessagesReadTimestampsRequest,
                                       SetTextMessagesReadTimestampsResponse>();
    registry.template addErrorResponse<SetIssueAssigneesRequest, SetIssueAssigneesResponse>();
}

} // namespace client_server_protocol
