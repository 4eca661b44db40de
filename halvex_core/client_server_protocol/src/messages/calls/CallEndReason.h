#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

#define HALVEX_CALL_END_REASON_VALUES(X)                                                           \
    X(Failed, 0)                                                                                   \
    X(RemoteEnded, 1)                                                                              \
    X(Canceled, 2)                                                                                 \
    X(Declined, 3)                                                                                 \
    X(AnsweredElsewhere, 4)                                                                        \
    X(DeclinedElsewhere, 5)                                                                        \
    X(Unanswered, 6)

// Why a call ended, as the call manager tells each party. Failed is never
// sent; it stands for a number this server does not know.
class CallEndReason : public Enumeration<CallEndReason, qint32>
{
    HALVEX_ENUMERATION(CallEndReason, qint32, HALVEX_CALL_END_REASON_VALUES, Failed,
                       "Unexpected CallEndReason value: ", UnknownNumberName::LoggedPlain,
                       AllValues::NotListed)

public:
    // Log readers search for these texts, which differ from the other
    // enumerations'.
    static CallEndReason fromInt(int number);
    QString name() const;
};

} // namespace client_server_protocol
