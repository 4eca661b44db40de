/*
 * Formats BodyReader's failure text; because fail returns false, read can place it after || and
 * yield false in one expression.
 */
#include "framework/BodyReader.h"

namespace client_server_protocol {

bool BodyReader::fail(qint64 index, const char *typeText)
{
    if (m_errorText.isEmpty())
        m_errorText = QStringLiteral("Cannot read %1 by index %2")
                              .arg(QLatin1String(typeText))
                              .arg(index);
    return false;
}

} // namespace client_server_protocol
