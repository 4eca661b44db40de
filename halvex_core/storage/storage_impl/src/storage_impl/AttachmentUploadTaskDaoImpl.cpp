/*
 * Binds the upload task DAO to the shared transfer task base. Each operation passes the
 * ATTACHMENT_UPLOAD_TASK statements with its own source place, so a failure names the upload
 * operation.
 */
#include "storage_impl/AttachmentUploadTaskDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

// The same five statements as the download DAO's, over ATTACHMENT_UPLOAD_TASK instead.
constexpr AttachmentTransferTaskStatements uploadStatements
    = STORAGE_IMPL_TRANSFER_TASK_STATEMENTS("ATTACHMENT_UPLOAD_TASK");

} // namespace

AttachmentUploadTaskDaoImpl::AttachmentUploadTaskDaoImpl(DaoImplNeeds *daoImplNeeds)
    : AttachmentTransferTaskDaoImplBase(daoImplNeeds, schema::attachmentUploadTaskTable)
{
}

void AttachmentUploadTaskDaoImpl::insertAttachmentUploadTask(const AttachmentUploadTask &task)
{
    insertTask(STORAGE_SOURCE_PLACE, uploadStatements, task);
}

void AttachmentUploadTaskDaoImpl::updateAttachmentUploadTask(const AttachmentUploadTask &task)
{
    // Rewrites the file path and state of the row with the task's attachment id; if there is no
    // such row, nothing changes.
    updateTask(STORAGE_SOURCE_PLACE, uploadStatements, task);
}

void AttachmentUploadTaskDaoImpl::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    deleteTask(STORAGE_SOURCE_PLACE, uploadStatements, attachmentId);
}

AttachmentUploadTask
AttachmentUploadTaskDaoImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return findTask(STORAGE_SOURCE_PLACE, uploadStatements, attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskDaoImpl::selectAllAttachmentUploadTasks()
{
    return selectAllTasks(STORAGE_SOURCE_PLACE, uploadStatements);
}

} // namespace storage_impl
