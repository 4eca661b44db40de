#include "HalvexServerApp.h"

#include "CommandLineArgs.h"
#include "HalvexServerInstance.h"
#include "QuitSignalNotifier.h"

#include "ApplicationLogger.h"
#include "prime/EventLoopFreezeLogger.h"
#include "prime/Version.h"
#include "storage/StorageException.h"

#include <QDebug>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {

const Version ApplicationVersion(2, 5, 2, 25062515);

constexpr qint64 MaxLogFileSizeInBytes = 104857600;
constexpr qint32 MaxLogFileCount = 50;

// Every local user reads a process's command line (ps, /proc/PID/cmdline),
// for as long as it runs: a password given there is overwritten in place,
// as database servers do, once the parser has read it. What the shell's
// history keeps is beyond the process.
// The application's arguments are read from argv, one for one.
void hidePasswordFromProcessList(const QStringList &arguments, char **argv)
{
    for (const CommandLineArgs::ArgumentPart &value : CommandLineArgs::passwordValues(arguments)) {
        char *text = argv[value.index] + value.offset;
        std::memset(text, 'x', std::strlen(text));
    }
}

void configureLogger(const QString &logDir)
{
    ApplicationLogger::instance()->setSettings(
            ApplicationLoggerSettings(true, !logDir.isEmpty(), LogLevel::Debug,
                                      MaxLogFileSizeInBytes, MaxLogFileCount, false, QString(),
                                      logDir));
}

} // namespace

void exitLater(int exitCode)
{
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [exitCode] { QCoreApplication::exit(exitCode); });
}

HalvexServerApp::HalvexServerApp(int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    m_quitSignalNotifier = new QuitSignalNotifier(this);
    connect(m_quitSignalNotifier, &QuitSignalNotifier::quitRequested, this,
            &QCoreApplication::quit);
    new EventLoopFreezeLogger(this);
    setOrganizationName(QStringLiteral("Halvex"));
#ifdef QT_DEBUG
    setApplicationName(QStringLiteral("Halvex Server Debug"));
#else
    setApplicationName(QStringLiteral("Halvex Server"));
#endif
    setApplicationVersion(ApplicationVersion.toString());

    const CommandLineArgs args = CommandLineArgs::fromApplicationOrExit(*this);
    hidePasswordFromProcessList(arguments(), argv);
    configureLogger(args.m_logDir);
    qInfo().noquote() << "Starting Halvex Server...";
    qInfo().noquote().nospace() << "Version: " << ApplicationVersion.toString();

    m_instance = new HalvexServerInstance(args, this);
    if (!m_instance->start())
        exitLater(1);
}

HalvexServerApp::~HalvexServerApp()
{
    delete m_instance;
    delete m_quitSignalNotifier;
}

bool HalvexServerApp::notify(QObject *receiver, QEvent *event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const storage::StorageException &exception) {
        qCritical() << exception.toString();
        return false;
    }
}
