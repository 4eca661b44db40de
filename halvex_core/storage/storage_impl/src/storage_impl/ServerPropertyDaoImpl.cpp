/*
 * Keeps one SERVER_PROPERTY row per property type, storing the property's data as bytes and
 * rebuilding the property from its type and data on read.
 */
#include "storage_impl/ServerPropertyDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char serverPropertyInsertSql[] = "INSERT INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)";
constexpr char serverPropertyUpdateSql[] = "UPDATE SERVER_PROPERTY SET DATA = ? WHERE TYPE = ?";
constexpr char serverPropertyFindByTypeSql[] = "SELECT * FROM SERVER_PROPERTY WHERE TYPE = ?";

} // namespace

ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::serverPropertyTable)
{
}

void ServerPropertyDaoImpl::insertServerProperty(const ServerProperty &property)
{
    write(STORAGE_SOURCE_PLACE, serverPropertyInsertSql, property.type().toInt(), property.data());
}

void ServerPropertyDaoImpl::updateServerProperty(const ServerProperty &property)
{
    // The data is bound before the type, matching the placeholders; the type itself is never
    // changed.
    write(STORAGE_SOURCE_PLACE, serverPropertyUpdateSql, property.data(), property.type().toInt());
}

ServerProperty
ServerPropertyDaoImpl::findServerPropertyByServerPropertyType(const ServerPropertyType &type)
{
    return findOne<ServerProperty>(STORAGE_SOURCE_PLACE, serverPropertyFindByTypeSql, &fromRow, type.toInt());
}

ServerProperty ServerPropertyDaoImpl::fromRow(const RowReader &row)
{
    // Column 0 is the type and column 1 the data. The type is cut to 8 bits, so a stored 130 reads
    // as -126.
    return ServerProperty::fromTypeAndData(ServerPropertyType::fromInt(qint8(row.integer(0))),
                                           row.bytes(1));
}

} // namespace storage_impl
