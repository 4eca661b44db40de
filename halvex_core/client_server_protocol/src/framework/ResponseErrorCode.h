#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

#define HALVEX_RESPONSE_ERROR_CODE_VALUES(X)                                                       \
    X(NoError, 0)                                                                                  \
    X(CommonError, 1)                                                                              \
    X(ClientError, 2)                                                                              \
    X(ServerError, 3)

// CommonError is the code of every error made from a text alone.
class ResponseErrorCode : public Enumeration<ResponseErrorCode, qint8>
{
    HALVEX_ENUMERATION(ResponseErrorCode, qint8, HALVEX_RESPONSE_ERROR_CODE_VALUES, CommonError,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)

    // Without a check, as a peer's number may come.
    constexpr explicit ResponseErrorCode(qint8 number)
        : Enumeration(number)
    {
    }
};

} // namespace client_server_protocol
