#pragma once

#include "entity_sets/EntityPage.h"

#include <QList>
#include <QString>

namespace persistent_data_entities {

// The pages of one room's map, in ascending id order.
class EntityPageList
{
public:
    EntityPageList() = default;
    explicit EntityPageList(const QList<EntityPage> &pages)
        : m_pages(pages)
    {
    }

    const QList<EntityPage> &pages() const { return m_pages; }

    // SHA-1 over the pages' checksums in order; peers compute the same.
    QByteArray checksum() const;
    QString toString() const;

    bool operator==(const EntityPageList &) const = default;

private:
    QList<EntityPage> m_pages;
};

} // namespace persistent_data_entities
