#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The presence a user chooses or the server computes (4 is no value).
#define HALVEX_PRESENCE_STATUS_VALUES(X)                                                           \
    X(Undefined, 0)                                                                                \
    X(Offline, 1) X(Available, 2) X(Away, 3) X(BusyWorking, 5) X(Sleeping, 6) X(BusyMeeting, 7)

class PresenceStatus : public Enumeration<PresenceStatus, qint8>
{
    HALVEX_ENUMERATION(PresenceStatus, qint8, HALVEX_PRESENCE_STATUS_VALUES, Undefined,
                       "Unexpected intValue:", UnknownNumberName::LoggedPlain, AllValues::NotListed)

public:
    // Unlike the other enumerations, these log lines carry no source location.
    static PresenceStatus fromInt(int number);
    QString name() const;
};

} // namespace persistent_data_entities
