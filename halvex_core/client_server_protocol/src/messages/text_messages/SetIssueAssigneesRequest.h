/*
 * Request carrying one message id, then a list of user ids. TextMessageMessageGroup registers it
 * with SetIssueAssigneesResponse as its error response.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The assignees of an issue message.
class SetIssueAssigneesRequest
    : public RequestMessage<SetIssueAssigneesRequest, NetworkMessageType::SetIssueAssigneesRequest,
                            Field<"m_textMessageId", Int64Entry>,
                            Field<"m_issueAssigneesUserIds", Int64ListEntry>>
{
public:
    using Message::Message;
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    QList<qint64> issueAssigneesUserIds() const { return value<"m_issueAssigneesUserIds">(); }
};

} // namespace client_server_protocol
