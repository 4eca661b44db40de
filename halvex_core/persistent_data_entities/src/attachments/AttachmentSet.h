#pragma once

#include "attachments/Attachment.h"
#include "entity_sets/EntitySet.h"
#include "entity_sets/FlatSet.h"

namespace persistent_data_entities {

// Attachments in ascending order of their ids.
class AttachmentSet : public EntitySet<Attachment, &Attachment::attachmentId>
{
public:
    using EntitySet::EntitySet;

    FlatSet<qint64> attachmentIds() const;
};

} // namespace persistent_data_entities
