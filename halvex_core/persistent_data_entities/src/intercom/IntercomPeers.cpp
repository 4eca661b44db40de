/*
 * Passes room ids through FlatSet to get the sorted, repeat-free list the class promises, and
 * prints that list for logs.
 */
#include "intercom/IntercomPeers.h"

#include "entity_sets/FlatSet.h"
#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

IntercomPeers::IntercomPeers(const QList<qint64> &roomIds)
    : m_roomIds(FlatSet<qint64>(roomIds).list())
{
}

QString IntercomPeers::toString() const
{
    return ToStringBuilder(QStringLiteral("IntercomPeers"))
        .addInt64List("m_roomIds", m_roomIds)
        .toString();
}

} // namespace persistent_data_entities
