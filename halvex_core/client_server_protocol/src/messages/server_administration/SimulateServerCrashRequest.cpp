#include "messages/server_administration/SimulateServerCrashRequest.h"

namespace client_server_protocol {

SimulateServerCrashRequest SimulateServerCrashRequest::fromArgs(const ArgList &args)
{
    qint32 requestId = 0;
    qint8 crashThreadType = 0;
    // A read that fails leaves its value 0; as with a reader, the thread type
    // is looked at only behind a readable request id.
    if (args.getInt32(0, &requestId))
        args.getInt8(1, &crashThreadType);
    return SimulateServerCrashRequest(requestId, crashThreadType);
}

} // namespace client_server_protocol
