#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// What the data of a local data item holds. KnownLoginSources: the sources
// that logged in as one user name lately, whose layout the login throttle
// keeps to itself.
#define HALVEX_LOCAL_DATA_ITEM_DATA_TYPE_VALUES(X)                                                 \
    X(Undefined, 0) X(TextMessagesReadTimestamps, 1) X(StorageCache, 2) X(KnownLoginSources, 3)

class LocalDataItemDataType : public Enumeration<LocalDataItemDataType, qint8>
{
    HALVEX_ENUMERATION(LocalDataItemDataType, qint8, HALVEX_LOCAL_DATA_ITEM_DATA_TYPE_VALUES,
                       Undefined, "Unexpected value:", UnknownNumberName::LoggedQuoted,
                       AllValues::NotListed)
};

} // namespace persistent_data_entities
