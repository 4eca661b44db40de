/*
 * Sets the assignee list on a stored text message and saves it through TextMessageEditing, whose
 * result becomes the response's error.
 */
#include "impl/handlers/SetIssueAssigneesRequestHandler.h"

#include "impl/handlers/TextMessageEditing.h"

#include "messages/text_messages/SetIssueAssigneesResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::TextMessage;

Response *SetIssueAssigneesRequestHandler::handle()
{
    const TextMessage stored
            = engine()->textMessageEngine()->findTextMessageByTextMessageId(request().textMessageId());
    // An unknown id is answered with TextMessageEditing's not-found error, and nothing is stored.
    if (stored.isNull())
        return new SetIssueAssigneesResponse(request().requestId(),
                                             TextMessageEditing::notFoundError(request().textMessageId()));
    persistent_data_entities::TextMessageProperties properties = stored.properties();
    properties.setIssueAssignees(request().issueAssigneesUserIds());
    // The message is rebuilt field by field from the stored one, including its stored
    // last-modified time. Only the properties differ.
    TextMessage edited(stored.textMessageId(), stored.userId(), stored.roomId(),
                       stored.parentTextMessageId(), stored.textMessageType(),
                       stored.textMarkupType(), stored.text(), properties,
                       stored.createdUtcMillis(), stored.lastModifiedUtcMillis());
    // The edited copy is marked as read now by the requesting user before it is stored.
    edited.setReadTimestampNow(userId());
    return new SetIssueAssigneesResponse(request().requestId(),
                                         TextMessageEditing::store(engine(), edited));
}

} // namespace network_message_processor_impl
