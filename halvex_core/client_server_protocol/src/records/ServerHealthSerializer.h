#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"

#include "measurements/HalvexServerHealth.h"

namespace client_server_protocol {

using persistent_data_entities::HalvexServerHealth;

// The health figures have no null form on the wire: a null record is written
// as its zero figures and read back as a valid record.
using ServerHealthBody
    = RecordBody<HalvexServerHealth, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
                 RecordEntry<&HalvexServerHealth::serverUptimeInMillis, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::samplingTimestampInMillis, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::totalDiskSpaceInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::diskSpaceUsedByDatabaseInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::diskSpaceUsedByAttachmentsInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::totalRamInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::freeRamInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::ramUsedByCurrentProcessInBytes, Int64Entry>,
                 RecordEntry<&HalvexServerHealth::totalCpuUsageInPercents, DoubleEntry>,
                 RecordEntry<&HalvexServerHealth::cpuUsageByCurrentProcessInPercents, DoubleEntry>,
                 RecordEntry<&HalvexServerHealth::cpuUsageByMainThreadInPercents, DoubleEntry>,
                 RecordEntry<&HalvexServerHealth::tcpDataInputInBytesPerSecond, Int32Entry>,
                 RecordEntry<&HalvexServerHealth::tcpDataOutputInBytesPerSecond, Int32Entry>,
                 RecordEntry<&HalvexServerHealth::udpDataInputInBytesPerSecond, Int32Entry>,
                 RecordEntry<&HalvexServerHealth::udpDataOutputInBytesPerSecond, Int32Entry>>;

using ServerHealthSerializer = ServerHealthBody;

} // namespace client_server_protocol
