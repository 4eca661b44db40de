/*
 * Implements the attachment engine over storage: creating, rewriting, moving and deleting
 * attachment rows, while lookups and checksums go straight to the DAO. Writes refuse a duplicate
 * or missing row and an attachment whose text message is missing or in another room, and each
 * accepted write is announced through the shared AtomicOperations, which holds the event while an
 * operation runs. Multi-row changes (saving a set, deleting an attachment with its tasks, deleting
 * an id range) run as one atomic operation, so a throw rolls all of them back and drops their
 * events. The helpers build changed copies through the constructor, since attachments are rebuilt
 * rather than changed in place.
 */
#include "engine_impl/AttachmentEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentCreatedEngineEvent.h"
#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/AttachmentUpdatedEngineEvent.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"

#include "prime/Clock.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Takes both the text message id and the room id from the target message, so the moved
// attachment's room always matches its message; everything else stays except the modification
// time.
Attachment movedTo(const Attachment &attachment, const TextMessage &textMessage, qint64 now)
{
    return Attachment(attachment.attachmentId(), textMessage.textMessageId(), textMessage.roomId(),
                      attachment.attachmentState(), attachment.fileName(), attachment.fileSize(),
                      attachment.fileChecksum(), attachment.properties(),
                      attachment.createdUtcMillis(), now);
}

// A copy with a new state and modification time; ids, file data and creation time are kept.
Attachment withState(const Attachment &attachment, const AttachmentState &state, qint64 now)
{
    return Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                      state, attachment.fileName(), attachment.fileSize(),
                      attachment.fileChecksum(), attachment.properties(),
                      attachment.createdUtcMillis(), now);
}

} // namespace

AttachmentEngineImpl::AttachmentEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : AttachmentEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

void AttachmentEngineImpl::createAttachment(const Attachment &attachment)
{
    storage::AttachmentDao *dao = m_storage->attachmentDao();
    // A duplicate id is logged and ignored: no row is written and no event is emitted.
    if (!dao->findAttachmentByAttachmentId(attachment.attachmentId()).isNull()) {
        qCritical() << "Attachment already exists with attachmentId=" << attachment.attachmentId();
        return;
    }
    // The attachment must belong to an existing text message in the same room; the helper logs why
    // when it does not.
    if (!fitsItsTextMessage(attachment))
        return;
    dao->insertAttachment(attachment);
    // Announced after the insert, so a listener that reads storage finds the row.
    m_atomicOperations->announce(this, engine::AttachmentCreatedEngineEvent(attachment));
}

// False, with a critical log line, when the message does not exist or lies in another room; for
// example, an attachment in room 7 whose message is in room 9 is refused.
bool AttachmentEngineImpl::fitsItsTextMessage(const Attachment &attachment)
{
    const TextMessage textMessage
        = m_storage->textMessageDao()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(attachment.textMessageId());
        return false;
    }
    if (attachment.roomId() != textMessage.roomId()) {
        qCritical() << "attachment.roomId() != textMessage.roomId()";
        return false;
    }
    return true;
}

Attachment AttachmentEngineImpl::createNewAttachment(qint64 textMessageId, const QString &fileName,
                                                     qint64 fileSize)
{
    const TextMessage textMessage
        = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << textMessageId;
        // The null attachment tells the caller that nothing was created.
        return Attachment();
    }
    const qint64 now = Clock::current().utcMillis();
    storage::AttachmentDao *dao = m_storage->attachmentDao();
    // A new attachment starts in the Initial state with no checksum and default properties, in the
    // message's own room.
    const Attachment attachment(dao->nextAttachmentId(), textMessageId, textMessage.roomId(),
                                AttachmentState::Initial, fileName, fileSize, QByteArray(),
                                AttachmentProperties(), 0, now);
    dao->insertAttachment(attachment);
    m_atomicOperations->announce(this, engine::AttachmentCreatedEngineEvent(attachment));
    return attachment;
}

// Deleting and creating again would announce a deletion, which drops the
// attachment's file and tasks; the row is rewritten in place instead.
void AttachmentEngineImpl::updateAttachment(const Attachment &attachment)
{
    storage::AttachmentDao *dao = m_storage->attachmentDao();
    const Attachment oldAttachment = dao->findAttachmentByAttachmentId(attachment.attachmentId());
    if (oldAttachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachment.attachmentId();
        return;
    }
    // The message check runs only when hasSameKeys reports a difference from the stored row; a
    // change that keeps the keys, such as a new state, skips it.
    if (!attachment.hasSameKeys(oldAttachment) && !fitsItsTextMessage(attachment))
        return;
    dao->updateAttachment(attachment);
    // The event carries both the new and the stored version, so listeners can compare them.
    m_atomicOperations->announce(this,
                                 engine::AttachmentUpdatedEngineEvent(attachment, oldAttachment));
}

void AttachmentEngineImpl::setAttachmentState(qint64 attachmentId, const AttachmentState &state)
{
    const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // Setting the current state again writes nothing and emits no event.
    if (attachment.attachmentState() == state) {
        qDebug() << "Nothing to do";
        return;
    }
    // Goes through updateAttachment, so the change is stamped now and announced with the old
    // version.
    updateAttachment(withState(attachment, state, Clock::current().utcMillis()));
}

void AttachmentEngineImpl::saveAttachments(const AttachmentSet &attachments)
{
    storage::AttachmentDao *dao = m_storage->attachmentDao();
    // Every create or update joins this one operation, so the events are emitted together once the
    // whole set is saved, and a throw rolls back the whole set.
    m_atomicOperations->run([&] {
        for (const Attachment &attachment : attachments) {
            // Unknown ids are created and known ones rewritten; each path still makes its own
            // checks, so an attachment that fails them is skipped with a log line while the others
            // are saved.
            if (dao->findAttachmentByAttachmentId(attachment.attachmentId()).isNull())
                createAttachment(attachment);
            else
                updateAttachment(attachment);
        }
    });
}

// The tasks go first: their rows refer to the attachment's.
void AttachmentEngineImpl::deleteAttachment(qint64 attachmentId)
{
    const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
    // A missing attachment is logged; nothing is deleted or announced.
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // Both task rows and the attachment row are removed inside one savepoint, and the deletion
    // event is held until that savepoint is released.
    m_atomicOperations->run([&] {
        m_storage->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(
            attachmentId);
        m_storage->attachmentDownloadTaskDao()->deleteAttachmentDownloadTaskByAttachmentId(
            attachmentId);
        m_storage->attachmentDao()->deleteAttachmentByAttachmentId(attachmentId);
        // The message and room ids come from the copy read before the deletion, because the row is
        // gone by the time listeners run.
        m_atomicOperations->announce(
            this, engine::AttachmentDeletedEngineEvent(attachmentId, attachment.textMessageId(),
                                                       attachment.roomId()));
    });
}

void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId,
                                                                         const EntityIdRange &range)
{
    // The ids are read before anything is deleted; each deleteAttachment then joins this outer
    // operation, so the range goes as a whole.
    const EntityIdToLastModifiedMap map = attachmentIdToLastModifiedMap(roomId, range);
    m_atomicOperations->run([&] {
        for (qint64 attachmentId : map.entityIdToLastModifiedUtcMillis.keys())
            deleteAttachment(attachmentId);
    });
}

void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64 attachmentId,
                                                              qint64 textMessageId)
{
    const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << engine::attachmentNotFoundText(attachmentId);
        return;
    }
    const TextMessage textMessage
        = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(textMessageId);
        return;
    }
    // No fitsItsTextMessage check is needed here, because movedTo takes the room from the target
    // message itself.
    const Attachment moved = movedTo(attachment, textMessage, Clock::current().utcMillis());
    // Written to the DAO directly, bypassing updateAttachment and its checks; the event still
    // carries the old version.
    m_storage->attachmentDao()->updateAttachment(moved);
    m_atomicOperations->announce(this, engine::AttachmentUpdatedEngineEvent(moved, attachment));
}

Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentEngineImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet
AttachmentEngineImpl::selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    return m_storage->attachmentDao()->selectAttachmentsByAttachmentIds(attachmentIds);
}

EntityPageList AttachmentEngineImpl::attachmentIdRangeChecksums(qint64 roomId, int rangeSize)
{
    // Built here from the room's whole id-to-last-modified map, split by toEntityPageList with the
    // given range size.
    return attachmentIdToLastModifiedMap(roomId).toEntityPageList(rangeSize);
}

QByteArray AttachmentEngineImpl::attachmentSummaryChecksum(qint64 roomId, int rangeSize)
{
    // Left entirely to the DAO, unlike the page list, which is built here.
    return m_storage->attachmentDao()->attachmentSummaryChecksum(roomId, rangeSize);
}

EntityIdToLastModifiedMap
AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange &range)
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId, range);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    // Every attachment of the room, with no id range applied.
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId);
}

qint64 AttachmentEngineImpl::attachmentCount()
{
    return m_storage->attachmentDao()->attachmentCount();
}

} // namespace engine_impl

#include "moc_AttachmentEngineImpl.cpp"
