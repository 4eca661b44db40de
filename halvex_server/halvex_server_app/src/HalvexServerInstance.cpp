#include "HalvexServerInstance.h"

#include "CommandLineArgsHandler.h"
#include "OwnerOnlyFiles.h"
#include "ServerAttachmentFiles.h"
#include "V8ToV9DatabaseConvertor.h"

#include "HalvexServer.h"
#include "HalvexServerIdleDetector.h"
#include "HalvexServerSettings.h"

#include "halvex_server_control_executor/HalvexServerControlExecutor.h"

#include "FillInitialDataIfEmpty.h"
#include "PublishedPasswordWarner.h"

#include "HttpRequestProcessor.h"
#include "NetworkMessageProcessor.h"
#include "TcpConnection.h"

#include "attachment_file_storage/AttachmentLeftovers.h"

#include "engine/Engine.h"
#include "storage/AttachmentDao.h"
#include "storage/StorageException.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"

#include "CaCertificateLoader.h"
#include "ListenAddress.h"

#include "OpenFilesLimit.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHostAddress>
#include <QLockFile>
#include <QSslCertificate>
#include <QTcpSocket>

using halvex_server_core::HalvexServer;
using halvex_server_core::HalvexServerSettings;

namespace {

void logPushServices(const PushServiceSettings &settings)
{
    const QStringList services = settings.configuredServiceNames();
    if (services.isEmpty())
        qInfo() << "Push services: none configured; no push notification leaves the server.";
    else
        qInfo().noquote() << "Push services:" << services.join(QStringLiteral(", "));
}

} // namespace

HalvexServerInstance::HalvexServerInstance(const CommandLineArgs &args, QObject *parent)
    : QObject(parent)
    , m_args(args)
{
}

HalvexServerInstance::~HalvexServerInstance() = default;

bool HalvexServerInstance::ensureStorageDir(const QString &storageDir)
{
    const QString parentPath = QFileInfo(storageDir).absoluteDir().absolutePath();
    if (QDir().mkpath(parentPath))
        return true;
    qCritical() << "Cannot create storage folder:" << parentPath;
    return false;
}

bool HalvexServerInstance::start()
{
    if (!resolveListenAddress() || !readControlServerCertificates()
        || !ensureStorageDir(m_args.m_storageDir))
        return false;
    const QString storagePath = QFileInfo(m_args.m_storageDir).absoluteFilePath();
    if (!QDir().mkpath(storagePath)) {
        qCritical() << "Cannot create directory:" << storagePath;
        return false;
    }
    OwnerOnlyFiles::warnIfOthersMayAccess(storagePath);
    m_databaseFilePath = QFileInfo(storagePath + QLatin1Char('/') + QLatin1String(databaseFileName))
                                 .absoluteFilePath();
    // The conversion writes the file that the lock guards, so it runs under it.
    if (!lockDatabase() || !V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storagePath)
        || !openStorage())
        return false;
    OwnerOnlyFiles::warnIfOthersMayAccess(m_databaseFilePath);
    // An administrator made on a new storage is its first user: the default
    // accounts, with their published passwords, never come.
    const CommandLineArgsHandler accountCommands(m_args);
    if (m_args.m_isCreateAdmin)
        accountCommands.executeCreateAdminCommand(m_engine.get());
    createServer();
    if (!fillInitialDataIfEmpty(m_args.m_testDataFillerConfig, m_args.m_isCloudModeEnabled,
                                halvex_server_core::ServerAttachmentFiles::of(m_server.get())))
        return false;
    // After the fill, so that it reaches a default account of a new storage,
    // and before the listeners, so that nobody logs in with the published
    // password meanwhile.
    if (m_args.m_isChangePassword)
        accountCommands.executeUpdateUserPasswordCommand(m_engine.get());
    m_server->restartTcpUdpListeners();
    startCloudMode();
    new PublishedPasswordWarner(m_engine.get(), m_args.m_isCloudModeEnabled, this);
    return true;
}

// Before anything is made: a host that names no address costs nothing.
bool HalvexServerInstance::resolveListenAddress()
{
    QString error;
    const QHostAddress address = ListenAddress::resolve(m_args.m_listen.host(), &error);
    if (address.isNull()) {
        qCritical().noquote() << QStringLiteral("Cannot listen on %1: the host \"%2\" is neither "
                                                "an IP address nor a name that resolves (%3).")
                                     .arg(m_args.m_listen.toHostAndPortString(),
                                          m_args.m_listen.host(), error);
        return false;
    }
    m_args.m_listen = HostPort(address.toString(), m_args.m_listen.port());
    return true;
}

// Taken before anything reads or writes the database, so that two servers
// never work on one file.
bool HalvexServerInstance::lockDatabase()
{
    m_databaseLockFile = std::make_unique<QLockFile>(m_databaseFilePath + QStringLiteral(".lock"));
    // A lock file left by a process that no longer runs is removed; a live
    // holder keeps it however old it is.
    m_databaseLockFile->setStaleLockTime(0);
    m_databaseLockFile->removeStaleLockFile();
    if (m_databaseLockFile->tryLock(0))
        return true;
    qCritical() << "Database is locked by another process.";
    return false;
}

QString HalvexServerInstance::attachmentsDirPath() const
{
    return QFileInfo(m_databaseFilePath).absolutePath() + QStringLiteral("/attachments");
}

// SQLite takes a zero-length file for a new, empty database, and the start
// would then fill it with the default accounts and their published
// passwords. The server never leaves such a file itself (its first commit
// follows the file's creation at once), so one found here lost its contents
// (a copy that failed on a full disk, a wrong redirection): starting over it
// would silently replace its users, rooms and messages, even where nothing
// else in the directory tells of them. What does is named, as a hint.
bool HalvexServerInstance::refuseEmptyDatabase() const
{
    const QFileInfo database(m_databaseFilePath);
    if (!database.exists() || database.size() != 0)
        return false;
    const QStringList earlierData = earlierDataBeside(database);
    const QString found = earlierData.isEmpty()
        ? QString()
        : QStringLiteral(" Its storage directory holds data of an earlier run (%1).")
              .arg(earlierData.join(QStringLiteral(", ")));
    qCritical().noquote()
        << QStringLiteral("The database file \"%1\" is empty (0 bytes): the users, rooms and "
                          "messages it held are not in it any more.%2 The server does not start "
                          "over it with a new database and left it as it was. Restore the "
                          "database file from a backup; or, to start afresh, remove the file "
                          "(or move the storage directory aside) and start again.")
               .arg(m_databaseFilePath, found);
    return true;
}

QStringList HalvexServerInstance::earlierDataBeside(const QFileInfo &database) const
{
    QStringList earlierData;
    int attachmentFiles = 0;
    QDirIterator files(attachmentsDirPath(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++attachmentFiles;
    }
    if (attachmentFiles > 0)
        earlierData.append(QStringLiteral("%1 attachment file(s)").arg(attachmentFiles));
    for (const QString &name : {V8ToV9DatabaseConvertor::v8DatabaseFileName,
                                V8ToV9DatabaseConvertor::v9DatabaseFileName
                                    + V8ToV9DatabaseConvertor::partialFileSuffix}) {
        if (QFileInfo::exists(database.absolutePath() + QLatin1Char('/') + name))
            earlierData.append(name);
    }
    return earlierData;
}

bool HalvexServerInstance::openStorage()
{
    if (refuseEmptyDatabase())
        return false;
    if (QFileInfo::exists(m_databaseFilePath))
        qInfo() << "Using existing database:" << m_databaseFilePath;
    try {
        auto storage = std::make_unique<storage_impl::StorageImpl>(m_databaseFilePath, nullptr);
        // Under the database lock, before anything reads a password.
        storage->wrapBarePasswordHashes();
        // Before anything uploads: a file no row owns blocks the upload
        // that gets its id.
        attachment_file_storage::AttachmentLeftovers::moveAsideUnowned(
            attachmentsDirPath(), storage->attachmentDao()->allAttachmentIds());
        m_engine.reset(engine::Engine::create(
                storage_cache::StorageCache::create(storage.release(), nullptr), nullptr));
    } catch (const storage::StorageException &exception) {
        qCritical() << exception.toString();
        return false;
    }
    return true;
}

// Every connection and every file served holds a descriptor; the default
// soft limit of 1024 would stop the server long before its connection caps.
void HalvexServerInstance::raiseOpenFilesLimit()
{
    const OpenFilesLimit::Limits before = OpenFilesLimit::current();
    const OpenFilesLimit::Limits after = OpenFilesLimit::raiseToHard();
    qInfo().noquote() << QStringLiteral("Open files limit: %1 (was %2, hard limit %3)")
                             .arg(after.soft)
                             .arg(before.soft)
                             .arg(after.hard);
}

void HalvexServerInstance::createServer()
{
    raiseOpenFilesLimit();
    CaCertificateLoader::loadExtraCaCertificates();
    HalvexServerSettings settings(m_args.m_listen, m_args.m_isCloudModeEnabled, attachmentsDirPath(),
                                  m_args.m_webApiSessionTimeout, m_args.m_mobileSessionTimeout);
    settings.setPushServiceSettings(m_args.m_pushServiceSettings);
    settings.setVerificationCodeSourceLimits(m_args.m_verificationCodeSourceLimits);
    settings.setLoginThrottleLimits(m_args.m_loginThrottleLimits);
    settings.setPortAdmissionLimits(m_args.m_portAdmissionLimits);
    qInfo().noquote() << m_args.m_loginThrottleLimits.clamped().toString();
    settings.setWebMemoryBudgetBytes(qint64(m_args.m_webMemoryBudgetMib) * 1024 * 1024);
    tcp_connection::TcpConnectionLimits connectionLimits;
    connectionLimits.loginTimeoutMillis = qint64(m_args.m_loginTimeoutSeconds) * 1000;
    settings.setTcpConnectionLimits(connectionLimits);
    logPushServices(m_args.m_pushServiceSettings);
    m_server = std::make_unique<HalvexServer>(settings, m_engine.get(), nullptr);
    auto *processor = new network_message_processor::NetworkMessageProcessor(m_server.get(),
                                                                             m_server.get());
    connect(m_server.get(), &HalvexServer::networkMessage, processor,
            &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
    auto *httpRequestProcessor = HttpRequestProcessor::create(m_server.get(), processor,
                                                              m_args.m_webRootDir, m_server.get());
    connect(m_server.get(), &HalvexServer::httpRequest, httpRequestProcessor,
            &HttpRequestProcessor::handleSocket);
}

// Read before anything else starts, so that a wrong file costs nothing.
bool HalvexServerInstance::readControlServerCertificates()
{
    const QString &path = m_args.m_controlServerCertificate;
    if (path.isEmpty())
        return true;
    m_controlServerCertificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (m_controlServerCertificates.isEmpty())
        m_controlServerCertificates = QSslCertificate::fromPath(path, QSsl::Der);
    if (!m_controlServerCertificates.isEmpty())
        return true;
    qCritical() << "No certificate in the control server certificate file:" << path;
    return false;
}

// Both parts need the listeners: the detector counts their connections, the
// executor tells the host where they listen.
void HalvexServerInstance::startCloudMode()
{
    if (!m_args.m_isCloudModeEnabled) {
        qInfo() << "Cloud mode is off.";
        return;
    }
    const QString idleTimeout = m_args.m_idleTimeoutInSec == 0
            ? QStringLiteral("no idle timeout.")
            : QStringLiteral("an idle timeout of %1 seconds.").arg(m_args.m_idleTimeoutInSec);
    qInfo().noquote() << "Cloud mode is on with the control server"
                      << m_args.m_controlServer.toHostAndPortString() << "and" << idleTimeout;
    if (m_args.m_idleTimeoutInSec != 0) {
        new halvex_server_core::HalvexServerIdleDetector(m_args.m_idleTimeoutInSec,
                                                         m_server->tcpConnectionPool(), this);
    }
    if (!m_args.m_controlServer.isNull()) {
        HalvexServerControlExecutor::create(m_engine.get(), m_args.m_controlServer,
                                            m_server->listeningHostPort(),
                                            m_controlServerCertificates, this)
                ->start();
    }
}

#include "moc_HalvexServerInstance.cpp"
