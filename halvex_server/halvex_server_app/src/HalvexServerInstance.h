#pragma once

#include "CommandLineArgs.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>

#include <memory>

class QFileInfo;
class QLockFile;

namespace engine {
class Engine;
}

namespace halvex_server_core {
class HalvexServer;
}

// One running server over one storage directory: the database lock, the
// SQLite storage with the cache in front of it, the engine over them, the
// server with its request processing, and the listeners. start builds them in
// that order, and runs the account commands and fills a new database before
// the listeners open: an administrator made on a new storage is its only
// user, and a password changed on one holds from the first connection on.
// Destruction takes them down in the reverse order, so the cache has written
// its snapshot and the database is closed before the lock is released. In
// cloud mode, once the server listens, start also makes the idle detector
// (unless the idle timeout is 0), which quits the application after that
// long without a client, and the control channel to the controlling host;
// they are the instance's children and go last. At every start the log warns
// of each default account that still has its published password, and of a
// storage directory or database that other users of the machine may open.
//
// The storage directory holds "halvex_server_database_v9.db" and beside it
// its lock file, the "attachments" folder, "orphaned_attachments" (files of
// the attachments folder that no attachment owned) and "http_uploads", where
// HTTP uploads stream while they arrive.
class HalvexServerInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *databaseFileName = "halvex_server_database_v9.db";

    HalvexServerInstance(const CommandLineArgs &args, QObject *parent);
    ~HalvexServerInstance() override;

    // Builds and starts everything; a database of the previous server
    // generation is converted first, and files in the attachments folder
    // that no attachment owns are moved aside (AttachmentLeftovers). False,
    // after a critical log line, when the listen host is neither an IP
    // address nor a name that resolves, the control server certificate file
    // holds no certificate, the storage directory cannot be made, another
    // process holds the database, the old database cannot be converted, the
    // database file is empty beside data of an earlier run, the database
    // cannot be opened or is damaged (it is then left unwritten) or the
    // initial data cannot be made; what was built by then stays until
    // destruction. Failing to listen ends the process with exit code -1.
    bool start();

    // Null before a successful start.
    engine::Engine *engine() const { return m_engine.get(); }
    halvex_server_core::HalvexServer *server() const { return m_server.get(); }
    // The absolute path of the database file; empty before start.
    const QString &databaseFilePath() const { return m_databaseFilePath; }

    // Makes sure the folder that contains the storage directory exists.
    static bool ensureStorageDir(const QString &storageDir);

private:
    // Puts the address that the listen host names in its place.
    bool resolveListenAddress();
    bool readControlServerCertificates();
    bool lockDatabase();
    QString attachmentsDirPath() const;
    bool refuseEmptyDatabase() const;
    // What of an earlier run lies beside the database file.
    QStringList earlierDataBeside(const QFileInfo &database) const;
    bool openStorage();
    static void raiseOpenFilesLimit();
    // The server with its request processing, not listening yet.
    void createServer();
    void startCloudMode();

    CommandLineArgs m_args;
    QList<QSslCertificate> m_controlServerCertificates;
    QString m_databaseFilePath;
    // Members are destroyed bottom up: the server first, the lock last.
    std::unique_ptr<QLockFile> m_databaseLockFile;
    // Owns the cache, which owns the SQLite storage.
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
};
