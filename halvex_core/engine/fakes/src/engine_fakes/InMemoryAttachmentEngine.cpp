/*
 * Keeps attachments in a map keyed by attachment id and emits created, updated and deleted events
 * through the owning InMemoryEngine. Lookups by id are counted through the engine. Most other
 * operations do nothing and return empty values, so only create, update, delete, find and count
 * reflect the stored map.
 */
#include "engine_fakes/InMemoryAttachmentEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/AttachmentCreatedEngineEvent.h"
#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/AttachmentUpdatedEngineEvent.h"

using namespace persistent_data_entities;

namespace engine_fakes {

InMemoryAttachmentEngine::InMemoryAttachmentEngine(InMemoryEngine *engine)
    : AttachmentEngine(engine)
    , m_engine(engine)
{
}

void InMemoryAttachmentEngine::createAttachment(const Attachment &attachment)
{
    // An existing id is overwritten, and a created event is still emitted, not an updated one.
    m_attachments.insert(attachment.attachmentId(), attachment);
    emit m_engine->engineEvent(engine::AttachmentCreatedEngineEvent(attachment));
}

Attachment InMemoryAttachmentEngine::createNewAttachment(qint64, const QString &, qint64)
{
    return {};
}

void InMemoryAttachmentEngine::updateAttachment(const Attachment &attachment)
{
    // An id that is not in the map yields a default Attachment. When that is null, nothing is
    // stored or emitted.
    const Attachment oldAttachment = m_attachments.value(attachment.attachmentId());
    if (oldAttachment.isNull())
        return;
    m_attachments.insert(attachment.attachmentId(), attachment);
    // The event carries both the new value and the replaced one.
    emit m_engine->engineEvent(engine::AttachmentUpdatedEngineEvent(attachment, oldAttachment));
}

void InMemoryAttachmentEngine::setAttachmentState(qint64, const AttachmentState &) { }

void InMemoryAttachmentEngine::saveAttachments(const AttachmentSet &) { }

void InMemoryAttachmentEngine::deleteAttachment(qint64 attachmentId)
{
    // take removes the entry and returns it. An unknown id gives a null Attachment and no event.
    const Attachment attachment = m_attachments.take(attachmentId);
    if (!attachment.isNull())
        emit m_engine->engineEvent(
            engine::AttachmentDeletedEngineEvent(attachmentId, attachment.textMessageId(),
                                                 attachment.roomId()));
}

void InMemoryAttachmentEngine::deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64,
                                                                             const EntityIdRange &)
{
}

void InMemoryAttachmentEngine::moveAttachmentToAnotherTextMessage(qint64, qint64) { }

Attachment InMemoryAttachmentEngine::findAttachmentByAttachmentId(qint64 attachmentId)
{
    // The lookup is counted even when the id is absent.
    m_engine->countLookup();
    return m_attachments.value(attachmentId);
}

AttachmentSet InMemoryAttachmentEngine::selectAttachmentsByTextMessageId(qint64)
{
    return {};
}

AttachmentSet InMemoryAttachmentEngine::selectAttachmentsByAttachmentIds(const QList<qint64> &)
{
    return {};
}

EntityPageList InMemoryAttachmentEngine::attachmentIdRangeChecksums(qint64, int)
{
    return {};
}

QByteArray InMemoryAttachmentEngine::attachmentSummaryChecksum(qint64, int)
{
    return {};
}

EntityIdToLastModifiedMap
InMemoryAttachmentEngine::attachmentIdToLastModifiedMap(qint64, const EntityIdRange &)
{
    return {};
}

EntityIdToLastModifiedMap InMemoryAttachmentEngine::attachmentIdToLastModifiedMap(qint64)
{
    return {};
}

qint64 InMemoryAttachmentEngine::attachmentCount()
{
    // This counts only entries added by createAttachment and not yet deleted.
    return m_attachments.size();
}

} // namespace engine_fakes
