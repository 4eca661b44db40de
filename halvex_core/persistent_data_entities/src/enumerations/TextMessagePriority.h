/*
 * Declares the priorities as a qint8 enumeration built from a name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The rank of an issue, from the most urgent down.
#define HALVEX_TEXT_MESSAGE_PRIORITY_VALUES(X)                                                     \
    X(Blocker, 0)                                                                                  \
    X(Critical, 1)                                                                                 \
    X(High, 2)                                                                                     \
    X(Normal, 3)                                                                                   \
    X(Low, 4)                                                                                      \
    X(Trivial, 5)

// Lower numbers are more urgent: Blocker 0 ranks above Trivial 5, so sorting ascending by number
// puts the most urgent first.
class TextMessagePriority : public Enumeration<TextMessagePriority, qint8>
{
    // Normal, in the middle at 3, is the value handed to the macro after the list, unlike most
    // enumerations here, where the first entry takes that place.
    HALVEX_ENUMERATION(TextMessagePriority, qint8, HALVEX_TEXT_MESSAGE_PRIORITY_VALUES, Normal,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
