/*
 * Reading from bytes always yields the empty properties, whatever the bytes hold.
 */
#include "users/UserPictureProperties.h"

namespace persistent_data_entities {

UserPictureProperties UserPictureProperties::fromByteArray(const QByteArray &)
{
    return UserPictureProperties();
}

} // namespace persistent_data_entities
