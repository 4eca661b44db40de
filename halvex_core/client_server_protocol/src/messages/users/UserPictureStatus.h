#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

#define HALVEX_USER_PICTURE_STATUS_VALUES(X)                                                       \
    X(StatusNotFound, 0)                                                                           \
    X(StatusNotModified, 1)                                                                        \
    X(CreatedOrUpdated, 2)

// Whether a user picture response carries a picture, and why not.
class UserPictureStatus : public Enumeration<UserPictureStatus, qint8>
{
    HALVEX_ENUMERATION(UserPictureStatus, qint8, HALVEX_USER_PICTURE_STATUS_VALUES,
                       StatusNotModified, "Unexpected statusValue:", UnknownNumberName::LoggedPlain,
                       AllValues::NotListed)

    // Unchecked, for a body that is checked once it has been read whole.
    constexpr explicit UserPictureStatus(qint8 number)
        : Enumeration(number)
    {
    }

    // The name that the response's text form shows as displayName(m_status);
    // log readers search for this class's own line about an unknown number.
    QString name() const;
};

} // namespace client_server_protocol
