#pragma once

#include "framework/NetworkMessage.h"
#include "framework/NetworkMessageType.h"

#include <memory>

// The ids that a sample message names: whatever room, message, attachment
// or user its fields refer to.
struct SampleIds
{
    qint64 roomId = 0;
    qint64 textMessageId = 0;
    qint64 attachmentId = 0;
    qint64 targetUserId = 0;
};

// A message of the type that a client may send (a request, a broadcast, an
// event or a command), every field that names a room, message, attachment
// or user filled with the ids, a text field with text, a flag set, a
// message type of Issue, a user status of Suspended and a meeting's date
// and duration; every other field null. Null for a response type and a type that no class represents.
std::unique_ptr<client_server_protocol::NetworkMessage>
sampleMessageOf(client_server_protocol::NetworkMessageType type, const SampleIds &ids,
                int requestId = 1);
