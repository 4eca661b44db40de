#pragma once

#include "framework/Message.h"
#include "text_messages/DateTimeDuration.h"

namespace client_server_protocol {

// Sets the date, time and duration of a meeting message. A duration that
// does not decode fails the request, so it always carries a real one.
class SetMeetingDateTimeDurationRequest
    : public RequestMessage<
          SetMeetingDateTimeDurationRequest, NetworkMessageType::SetMeetingDateTimeDurationRequest,
          Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
          Field<"m_meetingDateTimeDuration",
                NonNullBlobEntry<persistent_data_entities::DateTimeDuration,
                                 &persistent_data_entities::DateTimeDuration::fromByteArray,
                                 &persistent_data_entities::DateTimeDuration::toByteArray,
                                 "DateTimeDuration">,
                AsDebugString>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    persistent_data_entities::DateTimeDuration meetingDateTimeDuration() const
    {
        return value<"m_meetingDateTimeDuration">();
    }
};

} // namespace client_server_protocol
