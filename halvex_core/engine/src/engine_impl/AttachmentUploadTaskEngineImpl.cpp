/*
 * Keeps attachment upload tasks in storage, refuses a second task for an attachment that already
 * has one, and announces each create, update and delete as an engine event. UploadTaskKind binds
 * the shared AttachmentTransferTaskRules template to the upload-task DAO's member functions and to
 * the three upload event classes. The create, update and delete methods then only forward to those
 * rules, along with an announcer. Announcements and the bulk delete go through the
 * AtomicOperations object obtained for this engine and storage.
 */
#include "engine_impl/AttachmentUploadTaskEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentUploadTaskCreatedEngineEvent.h"
#include "engine/AttachmentUploadTaskDeletedEngineEvent.h"
#include "engine/AttachmentUploadTaskUpdatedEngineEvent.h"
#include "engine/Engine.h"
#include "engine_impl/AttachmentTransferTaskRules.h"

#include "storage/AttachmentUploadTaskDao.h"
#include "storage/Storage.h"

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Each member is something the rules template reads: the Task class, the DAO getter, four DAO
// member pointers called as (dao->*Kind::insert)(task), and one event class for each kind of
// change.
struct UploadTaskKind
{
    using Task = AttachmentUploadTask;
    using Dao = storage::AttachmentUploadTaskDao;
    using CreatedEvent = engine::AttachmentUploadTaskCreatedEngineEvent;
    using UpdatedEvent = engine::AttachmentUploadTaskUpdatedEngineEvent;
    using DeletedEvent = engine::AttachmentUploadTaskDeletedEngineEvent;
    static Dao *dao(storage::Storage *storage) { return storage->attachmentUploadTaskDao(); }
    static constexpr auto insert = &Dao::insertAttachmentUploadTask;
    static constexpr auto update = &Dao::updateAttachmentUploadTask;
    static constexpr auto remove = &Dao::deleteAttachmentUploadTaskByAttachmentId;
    static constexpr auto find = &Dao::findAttachmentUploadTaskByAttachmentId;
};

using UploadRules = AttachmentTransferTaskRules<UploadTaskKind>;

} // namespace

// Needs the full AtomicOperations type, which this file includes and the header only
// forward-declares. It stays generic so each event keeps its own class up to the announce call.
template<typename Event> void AttachmentUploadTaskEngineImpl::announce(const Event &event)
{
    m_atomicOperations->announce(this, event);
}

AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(storage::Storage *storage,
                                                               engine::Engine *engine)
    : AttachmentUploadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask &task)
{
    UploadRules::create(m_storage, task, announcer());
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask &task)
{
    UploadRules::update(m_storage, task, announcer());
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTask(qint64 attachmentId)
{
    UploadRules::remove(m_storage, attachmentId, announcer());
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(
    const QList<qint64> &attachmentIds)
{
    // The whole scan and every per-task delete, each with its own DeletedEvent, happen inside a
    // single run call. Example: with ids {5, 9} and tasks for attachments 3 and 9, only the task
    // of 9 is deleted.
    m_atomicOperations->run([&] {
        UploadRules::removeTasksOfAttachments(allAttachmentUploadTasks(), attachmentIds,
                                        [this](qint64 id) { deleteAttachmentUploadTask(id); });
    });
}

AttachmentUploadTask
AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(
        attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::allAttachmentUploadTasks()
{
    return m_storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks();
}

} // namespace engine_impl

#include "moc_AttachmentUploadTaskEngineImpl.cpp"
