/*
 * Copies the client-editable fields out of a stored attachment when constructed, keeps the whole
 * stored record, and in revised() builds a new Attachment from the edited fields plus the kept
 * ids, size and creation time.
 */
#include "impl/handlers/AttachmentRevision.h"

#include "prime/Clock.h"

namespace network_message_processor_impl {

using persistent_data_entities::Attachment;

AttachmentRevision::AttachmentRevision(const Attachment &stored)
    : attachmentState(stored.attachmentState())
    , fileName(stored.fileName())
    , fileChecksum(stored.fileChecksum())
    , properties(stored.properties())
    , m_stored(stored)
{
}

Attachment AttachmentRevision::revised() const
{
    // Each call reads the clock anew, so the last-modified time is the moment of the call, not of
    // construction.
    return Attachment(m_stored.attachmentId(), m_stored.textMessageId(), m_stored.roomId(),
                      attachmentState, fileName, m_stored.fileSize(), fileChecksum, properties,
                      m_stored.createdUtcMillis(), Clock::current().utcMillis());
}

} // namespace network_message_processor_impl
