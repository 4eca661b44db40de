#pragma once

#include <QString>

namespace persistent_data_entities {

// An inclusive range of entity ids.
class EntityIdRange
{
public:
    // The null range.
    EntityIdRange() = default;
    EntityIdRange(qint64 firstEntityId, qint64 lastEntityId);

    bool isNull() const { return m_isNull; }
    qint64 firstEntityId() const { return m_firstEntityId; }
    qint64 lastEntityId() const { return m_lastEntityId; }

    // isNull is not looked at: the null range contains id 0 only.
    bool contains(qint64 id) const { return m_firstEntityId <= id && id <= m_lastEntityId; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_firstEntityId = 0;
    qint64 m_lastEntityId = 0;
};

} // namespace persistent_data_entities
