#pragma once

#include "framework/NetworkMessage.h"

#include <QString>
#include <QStringList>

namespace client_server_protocol {

// The text form of the few classes whose log lines open with the type name
// and print one collection member: Type[m_requestId=1, m_error=..., <opening>
// a, b}] for a response, Type[<opening>a, b}] otherwise, Type[Null] for the
// null form. The opening is the member label with its brace.
QString typeNameText(const NetworkMessage &message, const QString &memberOpening,
                     const QStringList &entries);

} // namespace client_server_protocol
