/*
 * Holds the setters that the property handlers bind as apply; each one changes one part of a
 * message in place, most of them through setProperty.
 */
#include "impl/handlers/TextMessagePropertyRequestHandlers.h"

#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl::text_message_properties {

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// Half an hour: 30 × 60 × 1000 = 1 800 000 ms.
constexpr qint64 defaultMeetingDurationMillis = 30 * 60 * 1000;

// Copies the properties, calls the given setter on the copy through a member pointer, then
// replaces the whole message with one that carries the new properties.
template<typename Setter, typename Value>
void setProperty(TextMessage &message, Setter setter, const Value &value)
{
    TextMessageProperties properties = message.properties();
    (properties.*setter)(value);
    message = withProperties(message, properties);
}

} // namespace

void setType(TextMessage &message, const SetTextMessageTypeRequest &request, qint64 requesterUserId)
{
    const TextMessageType type = request.textMessageType();
    // The type is set before setProperty, which rebuilds from the current message, so the new type
    // survives the rebuild.
    message.setTextMessageType(type);
    // Becoming an issue replaces any earlier assignees with the requester alone. Types other than
    // Issue and Meeting leave the properties as they were.
    if (type == TextMessageType::Issue)
        setProperty(message, &TextMessageProperties::setIssueAssignees, QList<qint64>{requesterUserId});
    else if (type == TextMessageType::Meeting)
        setProperty(message, &TextMessageProperties::setDateTimeDuration,
                    DateTimeDuration(Clock::current().utcMillis(), defaultMeetingDurationMillis));
}

void setPriority(TextMessage &message, const SetTextMessagePriorityRequest &request, qint64)
{
    setProperty(message, &TextMessageProperties::setPriority, request.textMessagePriority());
}

void setIssueType(TextMessage &message, const SetIssueTypeRequest &request, qint64)
{
    setProperty(message, &TextMessageProperties::setIssueType, request.issueType());
}

void setIssueStatus(TextMessage &message, const SetIssueStatusRequest &request, qint64)
{
    setProperty(message, &TextMessageProperties::setIssueStatus, request.issueStatus());
}

void setMeetingTime(TextMessage &message, const SetMeetingDateTimeDurationRequest &request, qint64)
{
    setProperty(message, &TextMessageProperties::setDateTimeDuration, request.meetingDateTimeDuration());
}

} // namespace network_message_processor_impl::text_message_properties
