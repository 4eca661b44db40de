#pragma once

#include "attachments/Attachment.h"

namespace network_message_processor_impl {

// A stored attachment with the fields that clients may change, to be stored
// anew with the change: ids, size and creation time stay, the last-modified
// time becomes now.
//
//   AttachmentRevision revision(stored);
//   revision.fileName = trimmedName;
//   attachmentEngine->updateAttachment(revision.revised());
struct AttachmentRevision
{
    explicit AttachmentRevision(const persistent_data_entities::Attachment &stored);

    persistent_data_entities::Attachment revised() const;

    persistent_data_entities::AttachmentState attachmentState;
    QString fileName;
    QByteArray fileChecksum;
    persistent_data_entities::AttachmentProperties properties;

private:
    persistent_data_entities::Attachment m_stored;
};

} // namespace network_message_processor_impl
