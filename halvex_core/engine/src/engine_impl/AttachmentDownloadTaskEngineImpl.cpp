/*
 * Implements the attachment download task engine over storage, handing create, update and delete
 * to the shared AttachmentTransferTaskRules through DownloadTaskKind. Events go through the shared
 * AtomicOperations, so they are held back while an operation runs. A timer started with a one-hour
 * interval sweeps away completed tasks whose local file is missing, has the wrong size, or whose
 * attachment is gone. Bulk deletions and the sweep each run as one atomic operation.
 */
#include "engine_impl/AttachmentDownloadTaskEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentDownloadTaskCreatedEngineEvent.h"
#include "engine/AttachmentDownloadTaskDeletedEngineEvent.h"
#include "engine/AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine_impl/AttachmentTransferTaskRules.h"

#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/Storage.h"

#include "prime/GreenTimer.h"

#include <QFileInfo>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Binds the generic transfer task rules to download tasks: the task type, its DAO accessor and
// methods, and the three event types that the rules emit.
struct DownloadTaskKind
{
    using Task = AttachmentDownloadTask;
    using Dao = storage::AttachmentDownloadTaskDao;
    using CreatedEvent = engine::AttachmentDownloadTaskCreatedEngineEvent;
    using UpdatedEvent = engine::AttachmentDownloadTaskUpdatedEngineEvent;
    using DeletedEvent = engine::AttachmentDownloadTaskDeletedEngineEvent;
    static Dao *dao(storage::Storage *storage) { return storage->attachmentDownloadTaskDao(); }
    static constexpr auto insert = &Dao::insertAttachmentDownloadTask;
    static constexpr auto update = &Dao::updateAttachmentDownloadTask;
    static constexpr auto remove = &Dao::deleteAttachmentDownloadTaskByAttachmentId;
    static constexpr auto find = &Dao::findAttachmentDownloadTaskByAttachmentId;
};

using DownloadRules = AttachmentTransferTaskRules<DownloadTaskKind>;

} // namespace

// Every event goes through the shared AtomicOperations, which emits it on this object's
// engineEvent signal at once, or after the running operation succeeds.
template<typename Event> void AttachmentDownloadTaskEngineImpl::announce(const Event &event)
{
    m_atomicOperations->announce(this, event);
}

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(storage::Storage *storage,
                                                                   engine::Engine *engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
    // The timer is a child of this engine, so it is destroyed with it.
    auto *sweepTimer = new GreenTimer(this);
    connect(sweepTimer, &GreenTimer::timeout, this,
            &AttachmentDownloadTaskEngineImpl::deleteStaleAttachmentDownloadTasks);
    sweepTimer->startWithInterval(staleTaskSweepIntervalMillis);
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(
    const AttachmentDownloadTask &task)
{
    DownloadRules::create(m_storage, task, announcer());
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(
    const AttachmentDownloadTask &task)
{
    DownloadRules::update(m_storage, task, announcer());
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTask(qint64 attachmentId)
{
    DownloadRules::remove(m_storage, attachmentId, announcer());
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(
    const QList<qint64> &attachmentIds)
{
    // One atomic operation: every deletion the rules make through the callback joins it, so either
    // all the matching tasks go or none do, and their Deleted events are emitted together
    // afterwards.
    m_atomicOperations->run([&] {
        DownloadRules::removeTasksOfAttachments(allAttachmentDownloadTasks(), attachmentIds,
                                        [this](qint64 id) { deleteAttachmentDownloadTask(id); });
    });
}

AttachmentDownloadTask
AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDownloadTaskDao()->findAttachmentDownloadTaskByAttachmentId(
        attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::allAttachmentDownloadTasks()
{
    return m_storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
}

void AttachmentDownloadTaskEngineImpl::deleteStaleAttachmentDownloadTasks()
{
    // The task list is returned by value before any task is deleted, so deleting rows does not
    // disturb the loop; every deletion joins this one operation.
    m_atomicOperations->run([this] {
        for (const AttachmentDownloadTask &task : allAttachmentDownloadTasks()) {
            if (isStale(task))
                deleteAttachmentDownloadTask(task.attachmentId());
        }
    });
}

// A completed download whose local file no longer is the attachment's file.
bool AttachmentDownloadTaskEngineImpl::isStale(const AttachmentDownloadTask &task)
{
    // Tasks in any state other than Completed are never stale.
    if (task.state() != AttachmentDownloadTaskState::Completed)
        return false;
    const QFileInfo file(task.filePathName());
    // A missing path, or a directory at the path, makes the task stale.
    if (!file.exists() || !file.isFile())
        return true;
    const Attachment attachment
        = m_engine->attachmentEngine()->findAttachmentByAttachmentId(task.attachmentId());
    // A task whose attachment is gone is logged and counted as stale, so the sweep deletes it.
    if (attachment.isNull()) {
        qCritical().noquote() << engine::attachmentNotFoundText(task.attachmentId());
        return true;
    }
    // For example, a 1000-byte file for a 1024-byte attachment is stale; equal sizes keep the
    // task.
    return file.size() != attachment.fileSize();
}

} // namespace engine_impl

#include "moc_AttachmentDownloadTaskEngineImpl.cpp"
