#pragma once

#include "RecordSampleValues.h"
#include "records/ServerHealthSerializer.h"

// A health sample with every figure set, so that a lost one shows.
template<> constexpr bool hasRecordSample<client_server_protocol::HalvexServerHealth> = true;
template<>
inline client_server_protocol::HalvexServerHealth recordSample(int fieldNumber)
{
    return client_server_protocol::HalvexServerHealth(1000 + fieldNumber, 2, 3, 4, 5, 6, 7, 8, 9.5,
                                                      10.25, 11.125, 12, 13, 14, 15);
}
