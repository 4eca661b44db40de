/*
 * Reads the wall clock as milliseconds since the epoch through QDateTime.
 */
#include "record_conventions/CurrentUtcMillis.h"

#include <QDateTime>

namespace persistent_data_entities {

qint64 currentUtcMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace persistent_data_entities
