/*
 * Builds non-null ranges and renders any range as text, such as EntityIdRange[3..9] or
 * EntityIdRange[Null].
 */
#include "entity_sets/EntityIdRange.h"


namespace persistent_data_entities {

// Clears the null flag and keeps the bounds as given, even when first exceeds last.
EntityIdRange::EntityIdRange(qint64 firstEntityId, qint64 lastEntityId)
    : m_isNull(false)
    , m_firstEntityId(firstEntityId)
    , m_lastEntityId(lastEntityId)
{
}

QString EntityIdRange::toString() const
{
    const QString range = m_isNull
        ? QStringLiteral("Null")
        : QString::number(m_firstEntityId) + QLatin1String("..") + QString::number(m_lastEntityId);
    return QStringLiteral("EntityIdRange[") + range + QLatin1Char(']');
}

} // namespace persistent_data_entities
