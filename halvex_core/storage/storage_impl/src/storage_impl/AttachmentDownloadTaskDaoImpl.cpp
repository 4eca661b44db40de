/*
 * Binds the download task DAO to the shared transfer task base. Each operation passes the
 * ATTACHMENT_DOWNLOAD_TASK statements and its own source place, so a failure is reported under the
 * download operation's name.
 */
#include "storage_impl/AttachmentDownloadTaskDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

// Expanded at compile time into five literal statements over ATTACHMENT_DOWNLOAD_TASK; the upload
// DAO builds its own set the same way.
constexpr AttachmentTransferTaskStatements downloadStatements
    = STORAGE_IMPL_TRANSFER_TASK_STATEMENTS("ATTACHMENT_DOWNLOAD_TASK");

} // namespace

AttachmentDownloadTaskDaoImpl::AttachmentDownloadTaskDaoImpl(DaoImplNeeds *daoImplNeeds)
    : AttachmentTransferTaskDaoImplBase(daoImplNeeds, schema::attachmentDownloadTaskTable)
{
}

void AttachmentDownloadTaskDaoImpl::insertAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    insertTask(STORAGE_SOURCE_PLACE, downloadStatements, task);
}

void AttachmentDownloadTaskDaoImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    updateTask(STORAGE_SOURCE_PLACE, downloadStatements, task);
}

void AttachmentDownloadTaskDaoImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    deleteTask(STORAGE_SOURCE_PLACE, downloadStatements, attachmentId);
}

AttachmentDownloadTask
AttachmentDownloadTaskDaoImpl::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    // An attachment with no task row yields the task's null form.
    return findTask(STORAGE_SOURCE_PLACE, downloadStatements, attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskDaoImpl::selectAllAttachmentDownloadTasks()
{
    return selectAllTasks(STORAGE_SOURCE_PLACE, downloadStatements);
}

} // namespace storage_impl
