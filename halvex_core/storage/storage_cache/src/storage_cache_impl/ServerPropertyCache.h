#pragma once

#include "storage/ServerPropertyDao.h"

#include <QHash>

namespace storage_cache_impl {

// Remembers the answer for each property type asked for, a missing property
// too, and forgets every type at each write: properties are read on every
// request and written by administrators only.
class ServerPropertyCache : public storage::ServerPropertyDao
{
public:
    // The DAO is not owned.
    explicit ServerPropertyCache(storage::ServerPropertyDao *dao);

    void insertServerProperty(const persistent_data_entities::ServerProperty &property) override;
    void updateServerProperty(const persistent_data_entities::ServerProperty &property) override;
    persistent_data_entities::ServerProperty findServerPropertyByServerPropertyType(
        const persistent_data_entities::ServerPropertyType &type) override;

    void clear();
    QString toString() const;

private:
    storage::ServerPropertyDao *m_dao;
    // By the type's number.
    QHash<int, persistent_data_entities::ServerProperty> m_hash;
};

} // namespace storage_cache_impl
