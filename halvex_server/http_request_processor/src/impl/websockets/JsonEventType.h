#pragma once

#include "prime/Enumeration.h"

namespace http_request_processor_impl {

// What a WebSocket event frame announces; its name is the frame's "type".
#define HALVEX_JSON_EVENT_TYPE_VALUES(X) X(TextMessagesCreated, 0)

class JsonEventType : public Enumeration<JsonEventType, qint32>
{
    HALVEX_ENUMERATION(JsonEventType, qint32, HALVEX_JSON_EVENT_TYPE_VALUES, TextMessagesCreated,
                       "Unexpected JsonEventType value:", UnknownNumberName::LoggedPlain,
                       AllValues::NotListed)
};

} // namespace http_request_processor_impl
