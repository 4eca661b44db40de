#pragma once

#include "enumerations/ServerPropertyType.h"
#include "server_properties/ServerProperty.h"

namespace storage {

// The SERVER_PROPERTY table: one row per property type, only ever replaced.
class ServerPropertyDao
{
public:
    virtual ~ServerPropertyDao() = default;

    // A type that has a row already throws StorageException.
    virtual void insertServerProperty(const persistent_data_entities::ServerProperty &property) = 0;
    // A type without a row changes nothing.
    virtual void updateServerProperty(const persistent_data_entities::ServerProperty &property) = 0;
    // The null property when the type has no row.
    virtual persistent_data_entities::ServerProperty
    findServerPropertyByServerPropertyType(const persistent_data_entities::ServerPropertyType &type)
        = 0;
};

} // namespace storage
