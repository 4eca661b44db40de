/*
 * Keeps the whole download-task table in a TransferTaskMap. The map's loader fetches every task
 * from the DAO, and reads are answered from the map. Each write runs on the DAO first and then
 * patches the map, so a throwing DAO leaves the map unchanged.
 */
#include "storage_cache_impl/AttachmentDownloadTaskCache.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

AttachmentDownloadTaskCache::AttachmentDownloadTaskCache(storage::AttachmentDownloadTaskDao *dao)
    : m_dao(dao)
    , m_taskMap([dao] { return dao->selectAllAttachmentDownloadTasks(); })
{
}

void AttachmentDownloadTaskCache::insertAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    m_dao->insertAttachmentDownloadTask(task);
    m_taskMap.onInserted(task);
}

void AttachmentDownloadTaskCache::updateAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    m_dao->updateAttachmentDownloadTask(task);
    m_taskMap.onUpdated(task);
}

void AttachmentDownloadTaskCache::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    m_dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    // Removes the task from the map only after the DAO delete has returned.
    m_taskMap.onDeleted(attachmentId);
}

AttachmentDownloadTask AttachmentDownloadTaskCache::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return m_taskMap.find(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskCache::selectAllAttachmentDownloadTasks()
{
    return m_taskMap.selectAll();
}

void AttachmentDownloadTaskCache::clear()
{
    m_taskMap.clear();
}

QString AttachmentDownloadTaskCache::toString() const
{
    return QStringLiteral("AttachmentDownloadTaskCache[%1]").arg(m_taskMap.size());
}

} // namespace storage_cache_impl
