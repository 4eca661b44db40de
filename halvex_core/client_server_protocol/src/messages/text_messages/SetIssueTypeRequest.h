#pragma once

#include "enumerations/IssueType.h"
#include "framework/Message.h"

namespace client_server_protocol {

// Sets the type of an issue message. A number outside the enumeration is not refused:
// it becomes the enumeration's fallback.
class SetIssueTypeRequest
    : public RequestMessage<
          SetIssueTypeRequest, NetworkMessageType::SetIssueTypeRequest,
          Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
          Field<"m_issueType", Int8EnumEntry<persistent_data_entities::IssueType>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    persistent_data_entities::IssueType issueType() const { return value<"m_issueType">(); }
};

} // namespace client_server_protocol
