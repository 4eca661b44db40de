#pragma once

#include "enumerations/IssueStatus.h"
#include "framework/Message.h"

namespace client_server_protocol {

// Sets the status of an issue message. A number outside the enumeration is not refused:
// it becomes the enumeration's fallback.
class SetIssueStatusRequest
    : public RequestMessage<
          SetIssueStatusRequest, NetworkMessageType::SetIssueStatusRequest,
          Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
          Field<"m_issueStatus", Int8EnumEntry<persistent_data_entities::IssueStatus>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    persistent_data_entities::IssueStatus issueStatus() const { return value<"m_issueStatus">(); }
};

} // namespace client_server_protocol
