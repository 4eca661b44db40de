#pragma once

#include "framework/Message.h"

#include <QDebug>

namespace client_server_protocol {

// Marks messages as read by the requester, each at the read time of the
// same position; no read times stand for the server's now.
class SetTextMessagesReadTimestampsRequest
    : public RequestMessage<SetTextMessagesReadTimestampsRequest,
                            NetworkMessageType::SetTextMessagesReadTimestampsRequest,
                            Field<"m_textMessageIds", Int64ListEntry, AsSize>,
                            Field<"m_readTimestamps", Int64ListEntry, WhenCountAtLeast<3>, AsSize>>
{
public:
    static constexpr MessageTraits traits{.completesDecoded = true};
    using Message::Message;
    QList<qint64> textMessageIds() const { return value<"m_textMessageIds">(); }
    QList<qint64> readTimestamps() const { return value<"m_readTimestamps">(); }

    static bool completeDecoded(Values &values)
    {
        const qsizetype timestampCount = valueIn<"m_readTimestamps">(values).size();
        if (timestampCount == 0 || timestampCount == valueIn<"m_textMessageIds">(values).size())
            return true;
        qCritical() << "Wrong readTimestamps size";
        return false;
    }
};

} // namespace client_server_protocol
