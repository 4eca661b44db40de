#pragma once

#include "Records.h"
#include "SqlTrace.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/LocalDataItemDao.h"
#include "storage/RoomDao.h"
#include "storage/ServerPropertyDao.h"
#include "storage/StorageException.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserPictureDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

// The plain SQLite storage, or the cache in front of it.
enum class StackKind { Plain, Cached };

inline std::unique_ptr<storage::Storage> openStack(StackKind kind, const QString &databasePath)
{
    auto *sqlite = new storage_impl::StorageImpl(databasePath, nullptr);
    if (kind == StackKind::Plain)
        return std::unique_ptr<storage::Storage>(sqlite);
    return std::unique_ptr<storage::Storage>(storage_cache::StorageCache::create(sqlite, nullptr));
}

// One storage stack over a fresh database file, with the statements it runs
// traced.
class StackFixture : public test_support::LogCapturingTest
{
protected:
    void TearDown() override
    {
        close();
        LogCapturingTest::TearDown();
    }

    QString databasePath(const QString &name = QStringLiteral("halvex_server_database_v9.db"))
    {
        return tempPath() + QLatin1Char('/') + name;
    }

    void open(StackKind kind)
    {
        m_kind = kind;
        m_stack = openStack(kind, databasePath());
        m_trace.attach(databasePath());
        m_trace.clear();
    }

    // Closes (the cache writes its snapshot) and opens again.
    void restart()
    {
        close();
        open(m_kind);
    }

    void close()
    {
        m_trace.detach();
        m_stack.reset();
    }

    // Lets the event loop run once, which commits the turn's writes.
    static void endTurn() { QCoreApplication::processEvents(); }

    // Raw SQL on the storage's own connection, behind the cache's back.
    bool sql(const QString &text)
    {
        QSqlQuery query(QSqlDatabase::database(databasePath(), false));
        return query.exec(text);
    }

    storage_cache::StorageCache *cache()
    {
        return dynamic_cast<storage_cache::StorageCache *>(m_stack.get());
    }

    storage::UserDao *users() { return m_stack->userDao(); }
    storage::RoomDao *rooms() { return m_stack->roomDao(); }
    storage::UserToRoomRelationDao *members() { return m_stack->userToRoomRelationDao(); }
    storage::TextMessageDao *messages() { return m_stack->textMessageDao(); }
    storage::AttachmentDao *attachments() { return m_stack->attachmentDao(); }
    storage::ServerPropertyDao *properties() { return m_stack->serverPropertyDao(); }
    storage::LocalDataItemDao *items() { return m_stack->localDataItemDao(); }

    StackKind m_kind = StackKind::Cached;
    SqlTrace m_trace;
    std::unique_ptr<storage::Storage> m_stack;
};
