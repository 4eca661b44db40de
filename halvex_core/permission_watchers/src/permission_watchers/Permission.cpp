/*
 * Formats a permission as readable text.
 */
#include "permission_watchers/Permission.h"

namespace permission_watchers {

QString Permission::toString() const
{
    QString text = QStringLiteral("Permission ")
        + (m_isGranted ? QStringLiteral("granted") : QStringLiteral("denied"));
    if (!m_isGranted && !m_text.isEmpty())
        text += QStringLiteral(": ") + m_text;
    // Example: denied with "Room missing." gives "Permission denied: Room missing."; granted gives
    // "Permission granted."
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace permission_watchers
