/*
 * Names four qint8 error codes for SmallEnumeration, with their texts, a fallback value and the
 * text placed before unlisted values.
 */
#pragma once

#include "framework/SmallEnumeration.h"

namespace client_server_protocol {

class ResponseErrorCode : public SmallEnumeration<ResponseErrorCode, qint8>
{
public:
    enum Value : qint8 { NoError = 0, CommonError = 1, ClientError = 2, ServerError = 3 };

    // Lists each Value with its name, in value order from 0 to 3.
    static constexpr EnumerationEntry entries[] = {
            {NoError, "NoError"},
            {CommonError, "CommonError"},
            {ClientError, "ClientError"},
            {ServerError, "ServerError"},
    };
    static constexpr Value fallback = CommonError;
    static constexpr const char *unexpectedValueText = "Unexpected value:";

    // The default argument makes a default-constructed code NoError, and because it is not
    // explicit a plain Value converts implicitly.
    constexpr ResponseErrorCode(Value value = NoError)
        : SmallEnumeration(value)
    {
    }
    // Without a check, as the error constructors and tests need it.
    constexpr explicit ResponseErrorCode(qint8 value)
        : SmallEnumeration(value)
    {
    }
};

} // namespace client_server_protocol
