#pragma once

#include <QByteArray>

namespace persistent_data_entities {

// A run of consecutive entries of an id-to-last-modified map with the SHA-1
// over them.
class EntityPage
{
public:
    EntityPage(qint64 firstEntityId, qint64 lastEntityId, const QByteArray &checksum)
        : m_firstEntityId(firstEntityId)
        , m_lastEntityId(lastEntityId)
        , m_checksum(checksum)
    {
    }

    qint64 firstEntityId() const { return m_firstEntityId; }
    qint64 lastEntityId() const { return m_lastEntityId; }
    const QByteArray &checksum() const { return m_checksum; }

    bool operator==(const EntityPage &) const = default;

private:
    qint64 m_firstEntityId;
    qint64 m_lastEntityId;
    QByteArray m_checksum;
};

} // namespace persistent_data_entities
