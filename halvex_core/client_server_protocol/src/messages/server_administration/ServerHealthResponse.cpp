/*
 * Refuses a decoded health response whose health record is null, the value healthOrNull yields for
 * unreadable bytes, and logs the failure.
 */
#include "messages/server_administration/ServerHealthResponse.h"

#include <QDebug>

namespace client_server_protocol {

bool ServerHealthResponse::completeDecoded(Values &values)
{
    if (!valueIn<"m_halvexServerHealth">(values).isNull())
        return true;
    qCritical() << "Cannot create ChatServerHealth from QByteArray";
    return false;
}

} // namespace client_server_protocol
