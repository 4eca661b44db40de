#pragma once

#include "storage/ServerPropertyDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// ServerPropertyDao over the table SERVER_PROPERTY.
class ServerPropertyDaoImpl : public storage::ServerPropertyDao, private DaoImplBase
{
public:
    // Creates the table when missing; throws StorageException.
    explicit ServerPropertyDaoImpl(DaoImplNeeds *daoImplNeeds);

    void insertServerProperty(const persistent_data_entities::ServerProperty &property) override;
    void updateServerProperty(const persistent_data_entities::ServerProperty &property) override;
    // The stored value read and written again by its type, so the caller gets
    // it in its current form.
    persistent_data_entities::ServerProperty findServerPropertyByServerPropertyType(
        const persistent_data_entities::ServerPropertyType &type) override;

private:
    static persistent_data_entities::ServerProperty fromRow(const RowReader &row);
};

} // namespace storage_impl
