/*
 * Gives the ids of the set's attachments, taken from the base's ids().
 */
#include "attachments/AttachmentSet.h"

namespace persistent_data_entities {

FlatSet<qint64> AttachmentSet::attachmentIds() const
{
    return ids();
}

} // namespace persistent_data_entities
