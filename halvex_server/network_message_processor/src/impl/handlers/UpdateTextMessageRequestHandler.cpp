/*
 * Edits a stored message from a client's request. Id, author, room, parent and timestamps come
 * from the stored copy, the content from the request, and the properties from a merge of both. The
 * result is stored and confirmed through TextMessageEditing::store.
 */
#include "impl/handlers/UpdateTextMessageRequestHandler.h"

#include "impl/handlers/TextMessageEditing.h"

#include "messages/text_messages/UpdateTextMessageResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::TextMessage;
using persistent_data_entities::TextMessageProperties;

namespace {

// What the client may change; read times and reactions belong to their
// users, the edit time to the server.
TextMessageProperties editedProperties(const TextMessageProperties &stored,
                                       const TextMessageProperties &sent)
{
    // Starting from the stored copy keeps every property not overwritten below.
    TextMessageProperties properties = stored;
    // The edit time is the server's clock, whatever the client sent.
    properties.setLastEditedUtcMillis(Clock::current().utcMillis());
    properties.setPriority(sent.priority());
    properties.setIssueType(sent.issueType());
    properties.setIssueStatus(sent.issueStatus());
    // Sent values replace stored ones wholesale, so an empty assignee list from the client clears
    // all assignees.
    properties.setIssueAssignees(sent.issueAssignees());
    properties.setDateTimeDuration(sent.dateTimeDuration());
    properties.setRepliedToTextMessageId(sent.repliedToTextMessageId());
    return properties;
}

} // namespace

Response *UpdateTextMessageRequestHandler::handle()
{
    const TextMessage stored
            = engine()->textMessageEngine()->findTextMessageByTextMessageId(request().textMessageId());
    // An unknown id answers with the shared not-found error and writes nothing.
    if (stored.isNull())
        return new UpdateTextMessageResponse(request().requestId(),
                                             TextMessageEditing::notFoundError(request().textMessageId()));
    // Created and last-modified times are carried over from the stored copy unchanged.
    TextMessage edited(stored.textMessageId(), stored.userId(), stored.roomId(),
                       stored.parentTextMessageId(), request().textMessageType(),
                       request().textMarkupType(), request().text(),
                       editedProperties(stored.properties(),
                                        TextMessageProperties::fromByteArray(request().properties())),
                       stored.createdUtcMillis(), stored.lastModifiedUtcMillis());
    // The editor is marked as having read the edited version.
    edited.setReadTimestampNow(userId());
    const ResponseError error = TextMessageEditing::store(engine(), edited);
    // A failed store returns its error; otherwise the answer carries the edited message's id.
    if (error.errorCode() != ResponseErrorCode::NoError)
        return new UpdateTextMessageResponse(request().requestId(), error);
    return new UpdateTextMessageResponse(request().requestId(), edited.textMessageId());
}

} // namespace network_message_processor_impl
