#include "storage_impl/StorageImpl.h"

#include "storage/StorageException.h"
#include "storage_impl/AttachmentDaoImpl.h"
#include "storage_impl/AttachmentDownloadTaskDaoImpl.h"
#include "storage_impl/AttachmentUploadTaskDaoImpl.h"
#include "storage_impl/DaoImplNeeds.h"
#include "storage_impl/DatabaseDamage.h"
#include "storage_impl/EntityIdCounterDaoImpl.h"
#include "storage_impl/LocalDataItemDaoImpl.h"
#include "storage_impl/PreparedQueryPool.h"
#include "storage_impl/RoomDaoImpl.h"
#include "storage_impl/ServerPropertyDaoImpl.h"
#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/SqlFailure.h"
#include "storage_impl/TextMessageDaoImpl.h"
#include "storage_impl/TransactionAutomator.h"
#include "storage_impl/UserDaoImpl.h"
#include "storage_impl/UserPictureDaoImpl.h"
#include "storage_impl/UserSessionSnapshotDaoImpl.h"
#include "storage_impl/UserToRoomRelationDaoImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace storage_impl {

namespace {

// The where texts of the constructor's own failures carry no namespace.
[[noreturn]] void raiseFromConstructor(int line, const QString &what,
                                       storage::StorageFailureCause cause
                                       = storage::StorageFailureCause::Other)
{
    // The where text is "StorageImpl::StorageImpl:" followed by the caller's __LINE__, which tells
    // the throw sites apart. The cause defaults to Other unless the caller names one.
    throw storage::StorageException(
        QStringLiteral("StorageImpl::StorageImpl:") + QString::number(line), what, cause);
}

// The check visits the pages in the order of the b-trees, which for a file
// not in the page cache costs a seek a page: read front to back first, the
// file is there when the check comes.
void readIntoPageCache(const QString &filePath)
{
    // A file that cannot be opened is skipped silently, because warming the cache only saves time
    // and the check itself reports real problems.
    QFile file(filePath);
    // Unbuffered, so each read goes straight into the block without an extra copy through QFile's
    // buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // A 1 MiB block is left uninitialised because every read overwrites what it uses. The bytes
    // are thrown away, and only the operating system's cache keeps them.
    QByteArray block(1 << 20, Qt::Uninitialized);
    // Stops when read returns 0 at the end of the file or -1 on an error.
    while (file.read(block.data(), block.size()) > 0) {
    }
}

// Tells a QApplication apart from a plain QCoreApplication by class name through the meta-object,
// so no widgets header is needed.
bool isGuiApplication()
{
    // With no application object yet, this is null and the answer is false.
    const QCoreApplication *application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

} // namespace

StorageImpl::StorageImpl(const QString &databaseFilePathName, QObject *parent)
    : Storage(parent)
    , m_sqlDatabase(std::make_unique<QSqlDatabase>())
    , m_isGuiApplication(isGuiApplication())
{
    // This throw comes before the try block, so nothing has been registered yet and tearDown has
    // nothing to undo.
    if (databaseFilePathName.isEmpty())
        raiseFromConstructor(__LINE__, QStringLiteral("The databaseFilePathName is empty."));
    // Set before openDatabase because it names both the file and the connection, and tearDown
    // removes the connection by this name.
    m_databaseFilePathName = databaseFilePathName;
    try {
        openDatabase();
        checkForDamage();
        // SQLite enforces foreign keys only when a connection asks for it, so this runs on every
        // open.
        executePragma(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Only a GUI application switches to WAL, and tearDown checkpoints under the same
        // condition.
        if (m_isGuiApplication)
            executePragma(QStringLiteral("PRAGMA journal_mode = WAL"));
        createDaos();
    } catch (...) {
        // Any exception type unwinds what was built, so no connection stays registered under the
        // path. The original exception is then rethrown unchanged.
        tearDown();
        throw;
    }
}

StorageImpl::~StorageImpl()
{
    tearDown();
}

// Each accessor returns a pointer the storage still owns; it is non-null once construction
// succeeded and valid until the storage is destroyed.
storage::UserDao *StorageImpl::userDao()
{
    return m_userDao.get();
}

storage::UserPictureDao *StorageImpl::userPictureDao()
{
    return m_userPictureDao.get();
}

storage::RoomDao *StorageImpl::roomDao()
{
    return m_roomDao.get();
}

storage::UserToRoomRelationDao *StorageImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationDao.get();
}

storage::TextMessageDao *StorageImpl::textMessageDao()
{
    return m_textMessageDao.get();
}

storage::AttachmentDao *StorageImpl::attachmentDao()
{
    return m_attachmentDao.get();
}

storage::AttachmentUploadTaskDao *StorageImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskDao.get();
}

storage::AttachmentDownloadTaskDao *StorageImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskDao.get();
}

storage::LocalDataItemDao *StorageImpl::localDataItemDao()
{
    return m_localDataItemDao.get();
}

storage::ServerPropertyDao *StorageImpl::serverPropertyDao()
{
    return m_serverPropertyDao.get();
}

storage::UserSessionSnapshotDao *StorageImpl::userSessionSnapshotDao()
{
    return m_userSessionSnapshotDao.get();
}

const QString &StorageImpl::databaseFilePathName() const
{
    return m_databaseFilePathName;
}

bool StorageImpl::hasUncommittedWrites() const
{
    // Checks for the pool first, so this answers false rather than dereferencing null when the
    // pool is absent.
    return m_preparedQueryPool && m_preparedQueryPool->transactionAutomator()->isTransactionPending();
}

qint64 StorageImpl::writeCount() const
{
    // Gives 0 when there is no pool.
    return m_preparedQueryPool ? m_preparedQueryPool->transactionAutomator()->writeCount() : 0;
}

void StorageImpl::beginSavepoint()
{
    // There is no null check, so this and the other two savepoint calls require a fully
    // constructed storage.
    m_preparedQueryPool->transactionAutomator()->beginSavepoint();
}

void StorageImpl::releaseSavepoint()
{
    m_preparedQueryPool->transactionAutomator()->releaseSavepoint();
}

void StorageImpl::rollBackToSavepoint()
{
    m_preparedQueryPool->transactionAutomator()->rollBackToSavepoint();
}

// The timer spans both the conversion and the commit, so the logged milliseconds include writing
// to disk.
int StorageImpl::wrapBarePasswordHashes()
{
    QElapsedTimer timer;
    timer.start();
    const int count = m_userDao->wrapBareSha1PasswordHashes();
    if (count == 0)
        return 0;
    // Commits now instead of at the end of the event-loop turn, so the new hashes are in the file
    // before the storage is shared. When the count is 0, nothing is committed or logged.
    m_preparedQueryPool->transactionAutomator()->commitTransaction();
    qInfo().noquote() << QStringLiteral("Converted %1 stored passwords to salted hashes. (%2 ms)")
                             .arg(count)
                             .arg(timer.elapsed());
    return count;
}

void StorageImpl::openDatabase()
{
    // A relative path resolves against the current directory; mkpath also succeeds when the folder
    // already exists.
    const QString folder = QFileInfo(m_databaseFilePathName).absolutePath();
    if (!QDir().mkpath(folder))
        raiseFromConstructor(__LINE__, QStringLiteral("Cannot create folder: ") + folder);
    *m_sqlDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_databaseFilePathName);
    // Marked right after addDatabase, so if the open below fails, tearDown still removes the
    // registered connection.
    m_isConnectionRegistered = true;
    m_sqlDatabase->setDatabaseName(m_databaseFilePathName);
    if (!m_sqlDatabase->open())
        raiseFromConstructor(__LINE__,
                             QStringLiteral("Cannot open database: ") + m_databaseFilePathName);
}

// Reads every page of the file once (SQLite's quick_check: each b-tree's
// structure, every record's form, the free-page list; not the agreement of
// the indexes with their tables), before anything writes to it. The first
// problem found is enough to refuse the file.
void StorageImpl::checkForDamage()
{
    readIntoPageCache(m_databaseFilePathName);
    QSqlQuery query(*m_sqlDatabase);
    query.setForwardOnly(true);
    QString problem;
    // quick_check(1) stops at the first problem and returns one row, which is "ok" when nothing is
    // wrong.
    if (query.exec(QStringLiteral("PRAGMA quick_check(1)")) && query.next()) {
        problem = query.value(0).toString();
        if (problem == QLatin1String("ok"))
            return;
    } else {
        // Some damage stops the check itself ("file is not a database").
        const QSqlError error = query.lastError();
        // Any cause other than DatabaseDamaged means the check could not run, so it is thrown with
        // its own cause instead of being reported as damage.
        const storage::StorageFailureCause cause = SqlFailure::causeOf(error);
        if (cause != storage::StorageFailureCause::DatabaseDamaged) {
            const QString text = QStringLiteral("Cannot check the database for damage: ")
                + sqlErrorToString(error);
            qCritical().noquote() << text;
            raiseFromConstructor(__LINE__, text, cause);
        }
        // Prefers SQLite's own message and falls back to the formatted error when that text is
        // empty.
        problem = error.databaseText().isEmpty() ? sqlErrorToString(error) : error.databaseText();
    }
    // Releases the statement before the throw, so tearDown closes a connection with no query still
    // active.
    query.finish();
    // SQLite heads its report with the schema's name, and one line per problem.
    problem.remove(QStringLiteral("*** in database main ***"));
    // Multi-line reports become one log line; for example, "a\nb" becomes "a; b".
    problem = problem.trimmed().replace(QLatin1Char('\n'), QStringLiteral("; "));
    const QString text = DatabaseDamage::describe(m_databaseFilePathName, problem);
    qCritical().noquote() << text + QStringLiteral(". The server does not start over it and left "
                                                   "it as it was; restore the database from a "
                                                   "backup.");
    raiseFromConstructor(__LINE__, text, storage::StorageFailureCause::DatabaseDamaged);
}

// Success is judged by lastError being invalid, not by exec's return value.
void StorageImpl::executePragma(const QString &pragma)
{
    QSqlQuery query(*m_sqlDatabase);
    query.exec(pragma);
    if (!query.lastError().isValid())
        return;
    const QString errorText = sqlErrorToString(query.lastError());
    qCritical() << errorText;
    raiseFromConstructor(__LINE__, errorText);
}

void StorageImpl::createDaos()
{
    // The pool comes first because the automator, the counter and every DAO work through it.
    m_preparedQueryPool = std::make_unique<PreparedQueryPool>(m_sqlDatabase.get());
    connect(m_preparedQueryPool->transactionAutomator(), &TransactionAutomator::committed, this,
            &Storage::writesCommitted);
    connect(m_preparedQueryPool->transactionAutomator(), &TransactionAutomator::rolledBack, this,
            &Storage::writesRolledBack);
    // The counter DAO must exist before DaoImplNeeds, which holds a pointer to it.
    m_entityIdCounterDao = std::make_unique<EntityIdCounterDaoImpl>(m_preparedQueryPool.get());
    m_daoImplNeeds = std::make_unique<DaoImplNeeds>(
        DaoImplNeeds {m_preparedQueryPool.get(), m_entityIdCounterDao.get()});
    // In this order every table comes after the tables its foreign keys name.
    m_userDao = std::make_unique<UserDaoImpl>(m_daoImplNeeds.get());
    m_userPictureDao = std::make_unique<UserPictureDaoImpl>(m_daoImplNeeds.get());
    m_roomDao = std::make_unique<RoomDaoImpl>(m_daoImplNeeds.get());
    m_userToRoomRelationDao = std::make_unique<UserToRoomRelationDaoImpl>(m_daoImplNeeds.get());
    m_textMessageDao = std::make_unique<TextMessageDaoImpl>(m_daoImplNeeds.get());
    m_attachmentDao = std::make_unique<AttachmentDaoImpl>(m_daoImplNeeds.get());
    m_attachmentUploadTaskDao = std::make_unique<AttachmentUploadTaskDaoImpl>(m_daoImplNeeds.get());
    m_attachmentDownloadTaskDao
        = std::make_unique<AttachmentDownloadTaskDaoImpl>(m_daoImplNeeds.get());
    m_localDataItemDao = std::make_unique<LocalDataItemDaoImpl>(m_daoImplNeeds.get());
    m_serverPropertyDao = std::make_unique<ServerPropertyDaoImpl>(m_daoImplNeeds.get());
    m_userSessionSnapshotDao = std::make_unique<UserSessionSnapshotDaoImpl>(m_daoImplNeeds.get());
}

// The DAOs go first because they hold pointers into the pool and counter through DaoImplNeeds. The
// connection handle is destroyed last.
void StorageImpl::tearDown()
{
    m_entityIdCounterDao.reset();
    m_daoImplNeeds.reset();
    m_userDao.reset();
    m_userPictureDao.reset();
    m_roomDao.reset();
    m_userToRoomRelationDao.reset();
    m_textMessageDao.reset();
    m_attachmentDao.reset();
    m_attachmentUploadTaskDao.reset();
    m_attachmentDownloadTaskDao.reset();
    m_localDataItemDao.reset();
    m_serverPropertyDao.reset();
    m_userSessionSnapshotDao.reset();
    // Commits the turn's open transaction while the connection is still open.
    m_preparedQueryPool.reset();
    // Checkpoints only where WAL was set and the connection actually opened, so a failed open
    // skips it.
    if (m_isGuiApplication && m_sqlDatabase->isOpen())
        QSqlQuery(*m_sqlDatabase).exec(QStringLiteral("PRAGMA wal_checkpoint(3)"));
    // The QSqlDatabase handle is destroyed before removeDatabase, because Qt warns when a
    // connection is removed while a handle to it still exists.
    m_sqlDatabase.reset();
    if (m_isConnectionRegistered)
        QSqlDatabase::removeDatabase(m_databaseFilePathName);
    // Cleared so that a second tearDown does not remove the connection again.
    m_isConnectionRegistered = false;
}

} // namespace storage_impl

#include "moc_StorageImpl.cpp"
