/*
 * Builds the text form described in the header: a null message stops at Null], and only a message
 * that is a Response gets its request id and error ahead of the member opening and the joined
 * entries.
 */
#include "framework/TypeNameText.h"

#include "framework/Response.h"

namespace client_server_protocol {

QString typeNameText(const NetworkMessage &message, const QString &memberOpening,
                     const QStringList &entries)
{
    QString text = message.type().name() + QLatin1Char('[');
    if (message.isNull())
        return text + QLatin1String("Null]");
    // dynamic_cast yields null for any message that is not a Response, so those skip the id and
    // error part.
    if (const auto *response = dynamic_cast<const Response *>(&message))
        text += QStringLiteral("m_requestId=%1, m_error=%2, ")
                    .arg(response->requestId())
                    .arg(response->error().toString());
    return text + memberOpening + entries.join(QLatin1String(", ")) + QLatin1String("}]");
}

} // namespace client_server_protocol
