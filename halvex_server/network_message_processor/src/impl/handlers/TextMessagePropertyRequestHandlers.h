/*
 * Declares the setters that fill one property each, and binds them into five handler types, each
 * pairing a request, its response and one setter as the template's apply. All setters share one
 * signature (message, request and requester id) because apply is a single function-pointer type;
 * only setType uses the requester. A new property request needs a setter here with that signature
 * and one more alias below.
 */
#pragma once

#include "impl/handlers/TextMessagePropertyRequestHandler.h"

#include "messages/text_messages/SetIssueStatusRequest.h"
#include "messages/text_messages/SetIssueStatusResponse.h"
#include "messages/text_messages/SetIssueTypeRequest.h"
#include "messages/text_messages/SetIssueTypeResponse.h"
#include "messages/text_messages/SetMeetingDateTimeDurationRequest.h"
#include "messages/text_messages/SetMeetingDateTimeDurationResponse.h"
#include "messages/text_messages/SetTextMessagePriorityRequest.h"
#include "messages/text_messages/SetTextMessagePriorityResponse.h"
#include "messages/text_messages/SetTextMessageTypeRequest.h"
#include "messages/text_messages/SetTextMessageTypeResponse.h"

namespace network_message_processor_impl {

namespace text_message_properties {

// An issue is assigned to whoever makes it one; a meeting starts now and
// lasts half an hour until its time is set.
void setType(persistent_data_entities::TextMessage &message,
             const client_server_protocol::SetTextMessageTypeRequest &request, qint64 requesterUserId);
// Stores the sent priority and leaves the message type as it is.
void setPriority(persistent_data_entities::TextMessage &message,
                 const client_server_protocol::SetTextMessagePriorityRequest &request, qint64 requesterUserId);
// Stores the sent issue type without making the message an issue, so a message of any type accepts
// it.
void setIssueType(persistent_data_entities::TextMessage &message,
                  const client_server_protocol::SetIssueTypeRequest &request, qint64 requesterUserId);
// Stores the sent issue status, with no check of the current status or of the message type.
void setIssueStatus(persistent_data_entities::TextMessage &message,
                    const client_server_protocol::SetIssueStatusRequest &request, qint64 requesterUserId);
// Replaces the whole date, time and duration with the sent one, overriding the half-hour default
// that setType gives a new meeting.
void setMeetingTime(persistent_data_entities::TextMessage &message,
                    const client_server_protocol::SetMeetingDateTimeDurationRequest &request,
                    qint64 requesterUserId);

} // namespace text_message_properties

using SetTextMessageTypeRequestHandler
        = TextMessagePropertyRequestHandler<client_server_protocol::SetTextMessageTypeRequest,
                                            client_server_protocol::SetTextMessageTypeResponse,
                                            &text_message_properties::setType>;
using SetTextMessagePriorityRequestHandler
        = TextMessagePropertyRequestHandler<client_server_protocol::SetTextMessagePriorityRequest,
                                            client_server_protocol::SetTextMessagePriorityResponse,
                                            &text_message_properties::setPriority>;
using SetIssueTypeRequestHandler
        = TextMessagePropertyRequestHandler<client_server_protocol::SetIssueTypeRequest,
                                            client_server_protocol::SetIssueTypeResponse,
                                            &text_message_properties::setIssueType>;
using SetIssueStatusRequestHandler
        = TextMessagePropertyRequestHandler<client_server_protocol::SetIssueStatusRequest,
                                            client_server_protocol::SetIssueStatusResponse,
                                            &text_message_properties::setIssueStatus>;
using SetMeetingDateTimeDurationRequestHandler
        = TextMessagePropertyRequestHandler<client_server_protocol::SetMeetingDateTimeDurationRequest,
                                            client_server_protocol::SetMeetingDateTimeDurationResponse,
                                            &text_message_properties::setMeetingTime>;

} // namespace network_message_processor_impl
