#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Looks for users whose name or display name contains the phrase.
class SearchUserRequest
    : public RequestMessage<SearchUserRequest, NetworkMessageType::SearchUserRequest,
                            Field<"m_searchPhrase", StringEntry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.showsRequestId = false};
    QString searchPhrase() const { return value<"m_searchPhrase">(); }
};

} // namespace client_server_protocol
