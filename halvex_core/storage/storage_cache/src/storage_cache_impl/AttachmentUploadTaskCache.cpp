/*
 * Keeps the attachment upload tasks in a TransferTaskMap in front of the wrapped DAO. Each write
 * goes to the DAO first and is then mirrored into the map, while finds and full selects are
 * answered from the map alone. The map is given a loader that captures only the DAO pointer and
 * reads every task from the DAO.
 */
#include "storage_cache_impl/AttachmentUploadTaskCache.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

AttachmentUploadTaskCache::AttachmentUploadTaskCache(storage::AttachmentUploadTaskDao *dao)
    : m_dao(dao)
    , m_taskMap([dao] { return dao->selectAllAttachmentUploadTasks(); })
{
}

void AttachmentUploadTaskCache::insertAttachmentUploadTask(const AttachmentUploadTask &task)
{
    // The DAO write comes first, so a write that throws leaves the map unchanged.
    m_dao->insertAttachmentUploadTask(task);
    m_taskMap.onInserted(task);
}

void AttachmentUploadTaskCache::updateAttachmentUploadTask(const AttachmentUploadTask &task)
{
    m_dao->updateAttachmentUploadTask(task);
    m_taskMap.onUpdated(task);
}

void AttachmentUploadTaskCache::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    m_dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_taskMap.onDeleted(attachmentId);
}

AttachmentUploadTask AttachmentUploadTaskCache::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return m_taskMap.find(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskCache::selectAllAttachmentUploadTasks()
{
    return m_taskMap.selectAll();
}

void AttachmentUploadTaskCache::clear()
{
    m_taskMap.clear();
}

QString AttachmentUploadTaskCache::toString() const
{
    return QStringLiteral("AttachmentUploadTaskCache[%1]").arg(m_taskMap.size());
}

} // namespace storage_cache_impl
