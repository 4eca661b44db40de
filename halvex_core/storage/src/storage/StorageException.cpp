/*
 * Keeps the three parts exactly as given and joins location and message into one log line.
 */
#include "storage/StorageException.h"

namespace storage {

StorageException::StorageException(const QString &where, const QString &what,
                                   StorageFailureCause cause)
    : m_where(where)
    , m_what(what)
    , m_cause(cause)
{
}

// The cause is not part of this text; callers read it through cause().
QString StorageException::toString() const
{
    return QStringLiteral("StorageException at ") + m_where + QStringLiteral(" - ") + m_what;
}

} // namespace storage
