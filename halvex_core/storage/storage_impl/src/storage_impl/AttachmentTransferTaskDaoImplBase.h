#pragma once

#include "storage_impl/DaoImplBase.h"

#include <QList>

#include <utility>

namespace storage_impl {

// The statements of one transfer task table; the upload and download tables
// differ only in their name.
struct AttachmentTransferTaskStatements
{
    const char *insert;
    const char *update;
    const char *deleteByAttachmentId;
    const char *findByAttachmentId;
    const char *selectAll;
};

// The statements of the table, which is given as a string literal.
#define STORAGE_IMPL_TRANSFER_TASK_STATEMENTS(table)                                               \
    ::storage_impl::AttachmentTransferTaskStatements                                               \
    {                                                                                              \
        "INSERT INTO " table " (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)",          \
            "UPDATE " table " SET FILE_PATH_NAME = ?, STATE = ? WHERE ATTACHMENT_ID = ?",          \
            "DELETE FROM " table " WHERE ATTACHMENT_ID = ?",                                       \
            "SELECT * FROM " table " WHERE ATTACHMENT_ID = ?", "SELECT * FROM " table              \
    }

// The one design of the two transfer task tables: a row per attachment with
// the local file's path (text, NULL for a null path) and the task's state
// (its number). The DAOs built on it name their operations, so that a failure
// reports the DAO's own operation; Task is AttachmentUploadTask or
// AttachmentDownloadTask.
template<typename Task> class AttachmentTransferTaskDaoImplBase : private DaoImplBase
{
protected:
    // Creates the table when missing; throws StorageException.
    AttachmentTransferTaskDaoImplBase(DaoImplNeeds *daoImplNeeds, const TableSchema &table)
        : DaoImplBase(daoImplNeeds, table)
    {
    }

    void insertTask(const SourcePlace &place, const AttachmentTransferTaskStatements &statements,
                    const Task &task) const
    {
        write(place, statements.insert, task.attachmentId(), task.filePathName(),
              task.state().toInt());
    }

    void updateTask(const SourcePlace &place, const AttachmentTransferTaskStatements &statements,
                    const Task &task) const
    {
        write(place, statements.update, task.filePathName(), task.state().toInt(),
              task.attachmentId());
    }

    void deleteTask(const SourcePlace &place, const AttachmentTransferTaskStatements &statements,
                    qint64 attachmentId) const
    {
        write(place, statements.deleteByAttachmentId, attachmentId);
    }

    Task findTask(const SourcePlace &place, const AttachmentTransferTaskStatements &statements,
                  qint64 attachmentId) const
    {
        return findOne<Task>(place, statements.findByAttachmentId, &fromRow, attachmentId);
    }

    QList<Task> selectAllTasks(const SourcePlace &place,
                               const AttachmentTransferTaskStatements &statements) const
    {
        return selectAll<QList<Task>>(place, statements.selectAll, &fromRow);
    }

private:
    using State = decltype(std::declval<Task>().state());

    static Task fromRow(const RowReader &row)
    {
        return Task(row.int64(0), row.text(1), State::fromInt(row.integer(2)));
    }
};

} // namespace storage_impl
