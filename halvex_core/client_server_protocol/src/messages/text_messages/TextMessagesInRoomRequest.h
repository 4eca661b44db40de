#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Which way from the boundary message a page of messages runs.
enum class TextMessagesInRoomDirection : qint32 { Backward = 0, Forward = 1 };

// One Bool entry, true exactly for forward.
struct TextMessagesInRoomDirectionEntry
{
    using Value = TextMessagesInRoomDirection;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        bool isForward = false;
        if (!BoolEntry::read(reader, index, &isForward))
            return false;
        *out = isForward ? Value::Forward : Value::Backward;
        return true;
    }
    static void write(ArgList &args, Value value) { args.appendBool(value == Value::Forward); }
};

// The Web API's page of a room's messages: top-level for parent id 0, else
// the parent's discussion. Built in-process only, never decoded.
class TextMessagesInRoomRequest
    : public RequestMessage<
          TextMessagesInRoomRequest, NetworkMessageType::TextMessagesInRoomRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_parentTextMessageId", Int64Entry>,
          Field<"m_boundaryTextMessageId", Int64Entry>, Field<"m_maxTextMessagesLimit", Int32Entry>,
          Field<"m_direction", TextMessagesInRoomDirectionEntry, NotShown>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 parentTextMessageId() const { return value<"m_parentTextMessageId">(); }
    qint64 boundaryTextMessageId() const { return value<"m_boundaryTextMessageId">(); }
    qint32 maxTextMessagesLimit() const { return value<"m_maxTextMessagesLimit">(); }
    TextMessagesInRoomDirection direction() const { return value<"m_direction">(); }
};

} // namespace client_server_protocol
