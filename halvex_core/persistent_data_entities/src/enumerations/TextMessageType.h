#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// Whether a message is an ordinary message, an issue or a meeting.
#define HALVEX_TEXT_MESSAGE_TYPE_VALUES(X) X(Regular, 0) X(Issue, 256) X(Meeting, 512)

class TextMessageType : public Enumeration<TextMessageType, qint16>
{
    HALVEX_ENUMERATION(TextMessageType, qint16, HALVEX_TEXT_MESSAGE_TYPE_VALUES, Regular,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
