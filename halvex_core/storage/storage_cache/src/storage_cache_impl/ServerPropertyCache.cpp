/*
 * Wraps the server property DAO with a per-type hash of found properties. Each insert or update is
 * passed to the DAO and then empties the whole hash.
 */
#include "storage_cache_impl/ServerPropertyCache.h"

#include "prime/ToStringBuilder.h"
#include "storage_cache_impl/ReadThrough.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

ServerPropertyCache::ServerPropertyCache(storage::ServerPropertyDao *dao)
    : m_dao(dao)
{
}

void ServerPropertyCache::insertServerProperty(const ServerProperty &property)
{
    m_dao->insertServerProperty(property);
    clear();
}

void ServerPropertyCache::updateServerProperty(const ServerProperty &property)
{
    m_dao->updateServerProperty(property);
    clear();
}

ServerProperty ServerPropertyCache::findServerPropertyByServerPropertyType(
    const ServerPropertyType &type)
{
    // The key is the type's number. The read ignores that key and uses the captured type, which is
    // valid because readThrough calls it before returning.
    return readThrough(&m_hash, type.toInt(), [this, &type](int) {
        return m_dao->findServerPropertyByServerPropertyType(type);
    });
}

void ServerPropertyCache::clear()
{
    m_hash = {};
}

QString ServerPropertyCache::toString() const
{
    return ToStringBuilder(QStringLiteral("ServerPropertyCache"))
        .addInt64(QStringLiteral("m_hash.size()"), m_hash.size())
        .toString();
}

} // namespace storage_cache_impl
