/*
 * A qint8 enumeration of three named statuses built on SmallEnumeration, with UnspecifiedError as
 * both default and fallback.
 */
#pragma once

#include "framework/SmallEnumeration.h"

namespace client_server_protocol {

class InitConnectionStatus : public SmallEnumeration<InitConnectionStatus, qint8>
{
public:
    // Value 2 has no enumerator and no entry.
    enum Value : qint8 { Ok = 0, UserSessionNotFound = 1, UnspecifiedError = 3 };

    static constexpr EnumerationEntry entries[] = {
            {Ok, "Ok"},
            {UserSessionNotFound, "UserSessionNotFound"},
            {UnspecifiedError, "UnspecifiedError"},
    };
    static constexpr Value fallback = UnspecifiedError;
    static constexpr const char *unexpectedValueText = "Unexpected statusValue:";

    constexpr InitConnectionStatus(Value value = UnspecifiedError)
        : SmallEnumeration(value)
    {
    }

private:
    friend SmallEnumeration;
    // Only SmallEnumeration, as friend, may build one from a raw qint8; other code passes a Value.
    constexpr explicit InitConnectionStatus(qint8 value)
        : SmallEnumeration(value)
    {
    }
};

} // namespace client_server_protocol
