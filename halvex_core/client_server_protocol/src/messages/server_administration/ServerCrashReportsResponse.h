#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Crash reports, newest first, each with its file path; the text form shows
// only their number.
class ServerCrashReportsResponse
    : public ResponseWithoutErrorEntryMessage<ServerCrashReportsResponse,
                                              NetworkMessageType::ServerCrashReportsResponse,
                                              Field<"m_crashReports", StringListEntry, AsSize>>
{
public:
    using Message::Message;
    QStringList crashReports() const { return value<"m_crashReports">(); }
};

} // namespace client_server_protocol
