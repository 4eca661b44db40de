#pragma once

#include "framework/SharedBodyTail.h"

namespace network_message_processor_impl {

// A response whose entries after the request id were encoded once for every
// requester of the same state (a large room with its members, the statuses
// of the users a crowd may see): its body is the request id followed by
// those entries, the same body as the plain message's, without serializing
// them again for each requester, and framed with the entries as they are
// kept (compressed once for all requesters). PlainResponse is a response
// whose body leads with its request id; its members are kept as well, for
// its text.
template<typename PlainResponse> class PreEncodedResponse final : public PlainResponse
{
public:
    // encodedFields: fieldsOf a PlainResponse of the same members.
    template<typename... Members>
    PreEncodedResponse(int requestId,
                       const client_server_protocol::SharedBodyTailPointer &encodedFields,
                       const Members &...members)
        : PlainResponse(requestId, members...)
        , m_encodedFields(encodedFields)
    {
    }

    ArgList toArgs() const override
    {
        ArgList args = requestIdArgs();
        args.appendEntriesOf(m_encodedFields->entries());
        return args;
    }

    // The entries of a response's body after its request id.
    static ArgList fieldsOf(const PlainResponse &response)
    {
        ArgList fields = response.PlainResponse::toArgs();
        fields.removeAt(0);
        return fields;
    }

protected:
    typename PlainResponse::SplitBody splitBody() const override
    {
        return {requestIdArgs(), m_encodedFields};
    }

private:
    ArgList requestIdArgs() const
    {
        ArgList args;
        args.appendInt32(this->requestId());
        return args;
    }

    client_server_protocol::SharedBodyTailPointer m_encodedFields;
};

} // namespace network_message_processor_impl
