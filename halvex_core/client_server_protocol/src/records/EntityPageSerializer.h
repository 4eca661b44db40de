#pragma once

#include "entity_sets/EntityPageList.h"

#include <QByteArray>

namespace client_server_protocol {

// Pages of entity ids with their checksums, one or a list, as ArgLists.
// Readers write their out-argument only on success.
class EntityPageSerializer
{
public:
    static bool fromByteArray(const QByteArray &bytes, persistent_data_entities::EntityPage *out);
    static QByteArray toByteArray(const persistent_data_entities::EntityPage &page);
    static bool fromByteArray(const QByteArray &bytes,
                              persistent_data_entities::EntityPageList *out);
    static QByteArray toByteArray(const persistent_data_entities::EntityPageList &pages);
};

} // namespace client_server_protocol
