#pragma once

#include <QtGlobal>

namespace storage_impl {

// The kinds of entity that draw their ids from ID_COUNTER; the numbers are
// the stored ENTITY_TYPE values (4 is no longer used).
enum class EntityType : qint8 {
    User = 1,
    Room = 2,
    TextMessage = 3,
    Attachment = 5,
    LocalDataItem = 6,
};

} // namespace storage_impl
