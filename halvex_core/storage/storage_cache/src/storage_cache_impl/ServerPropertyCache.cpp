#include "storage_cache_impl/ServerPropertyCache.h"

#include "prime/ToStringBuilder.h"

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
    const auto it = m_hash.constFind(type.toInt());
    if (it != m_hash.cend())
        return it.value();
    const ServerProperty property = m_dao->findServerPropertyByServerPropertyType(type);
    m_hash.insert(type.toInt(), property);
    return property;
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
