/*
 * Routes every Qt message through one logger object. The installed handler turns a critical
 * message of the "crash" category into a report file of its own, and passes each message whose
 * level is wanted on to writeEvent. writeEvent filters by level and function name under one
 * recursive mutex, then writes the line to the standard streams, to a size-rotated log file and to
 * a bounded buffer of recent lines, and emits logEvent. setSettings rebuilds the function patterns
 * and announces the result through the logger itself. Log files and reports are recognised by
 * their own name patterns, so listing, rotation and deletion leave other files alone.
 */
#include "impl/ApplicationLoggerImpl.h"

#include "prime/Clock.h"
#include "prime/StringUtil.h"
#include "prime/UtcTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace application_logger_impl {

namespace {

const QString kFileSuffix = QStringLiteral(".log");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString utcNowText(const QString &format)
{
    // File names and timestamps all come from Clock, so a test that holds the clock still also
    // fixes the names.
    return utcMillisToString(Clock::current().utcMillis(), format);
}

// Only what the logger wrote itself is listed, rotated away or deleted: the
// logs folder may be shared, and the crash reports folder may fall back to the
// current directory, with other programs' ".log" files in both.
const QRegularExpression &logFileNames()
{
    // Built once on first use; this is the yyyy-MM-dd-hh-mm-ss.log shape that openNewLogFile
    // writes.
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.log$"));
    return pattern;
}

const QRegularExpression &crashReportNames()
{
    // Day-first, matching newCrashReportFileName, so a log file's name never matches this pattern
    // and a report's name never matches the log pattern.
    static const QRegularExpression pattern(
        QStringLiteral("^crash-\\d{2}-\\d{2}-\\d{4}-\\d{2}-\\d{2}-\\d{2}\\.log$"));
    return pattern;
}

QFileInfoList ownFilesOldestFirst(const QDir &dir, const QRegularExpression &ownNames)
{
    // Qt's wildcard listing comes first, then the pattern drops foreign names such as
    // other-program.log.
    QFileInfoList files = dir.entryInfoList({QLatin1Char('*') + kFileSuffix}, QDir::Files);
    files.removeIf(
        [&ownNames](const QFileInfo &file) { return !ownNames.match(file.fileName()).hasMatch(); });
    // Names break ties: files of one second differ in modification time only
    // below the file system's resolution.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime aTime = a.lastModified(), bTime = b.lastModified();
        return aTime != bTime ? aTime < bTime : a.fileName() < b.fileName();
    });
    return files;
}

QDir existingDir(const QString &path)
{
    // mkpath also succeeds when the folder already exists; an empty path or a failed creation
    // falls back to the current directory.
    if (!path.isEmpty() && QDir().mkpath(path))
        return QDir(path);
    return QDir::current();
}

QString appDataPath(const QString &subfolder)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty result makes existingDir fall back to the current directory instead of using a bare
    // "/logs" as a path.
    return appData.isEmpty() ? QString() : appData + subfolder;
}

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The handler assumes the singleton is an ApplicationLoggerImpl.
    auto *logger = static_cast<ApplicationLoggerImpl *>(ApplicationLogger::instance());
    // The report is written before the level check, so a logger limited to fatal messages still
    // keeps reports; the same message is then logged too if its level is wanted.
    if (type == QtCriticalMsg && qstrcmp(context.category, "crash") == 0)
        logger->writeCrashReport(message);
    // Most messages of a quiet logger are dropped by level: spare them the
    // conversions of a whole event.
    if (!logger->isLevelWanted(type))
        return;
    logger->writeEvent(LogEvent(type, context, message, Clock::current().utcMillis()));
}

void uninstallMessageHandler()
{
    qInstallMessageHandler(nullptr);
}

ApplicationLoggerImpl::ApplicationLoggerImpl()
{
    qRegisterMetaType<LogEvent>("LogEvent");
    // m_settings starts null, so the defaults never compare equal and are always applied; the
    // handler is not yet installed, so these announcements go to Qt's previous handler.
    setSettings(ApplicationLoggerSettings());
    qInstallMessageHandler(messageHandler);
    // Runs when QCoreApplication is destroyed, so later messages no longer reach this logger.
    qAddPostRoutine(uninstallMessageHandler);
}

ApplicationLoggerSettings ApplicationLoggerImpl::settings() const
{
    const std::lock_guard locker(m_mutex);
    return m_settings;
}

void ApplicationLoggerImpl::setSettings(const ApplicationLoggerSettings &settings)
{
    const std::lock_guard locker(m_mutex);
    // Equal settings return early, so applying one value twice neither rebuilds patterns nor
    // repeats the announcements.
    if (settings == m_settings)
        return;
    m_settings = settings;
    rebuildFunctionFilter();
    // These messages re-enter the handler while the lock is held, which the recursive mutex
    // allows, and they are filtered by the settings just stored.
    qInfo() << "Logs write to a log files are: "
            << (m_settings.writeToFile ? "ENABLED" : "DISABLED");
    if (m_settings.writeToFile)
        qInfo() << "Current Logs directory: " << logsDir().absolutePath();
    qInfo() << "Current Crash Reports directory: " << crashReportsDir().absolutePath();
}

QString ApplicationLoggerImpl::newCrashReportFileName() const
{
    // Second resolution: reports written within one second get the same name.
    return QStringLiteral("crash-") + utcNowText(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
        + kFileSuffix;
}

void ApplicationLoggerImpl::deleteCrashReports()
{
    for (const QFileInfo &file : ownFilesOldestFirst(crashReportsDir(), crashReportNames()))
        QFile::remove(file.absoluteFilePath());
}

QString ApplicationLoggerImpl::recentLogText(int maxBytes) const
{
    const std::lock_guard locker(m_mutex);
    QByteArray text;
    for (const QByteArray &line : m_recentLines)
        text += line;
    // A negative maxBytes returns everything; the cut counts UTF-8 bytes, so for ASCII text
    // recentLogText(10) gives ten characters.
    if (maxBytes >= 0)
        text.truncate(maxBytes);
    return QString::fromUtf8(text);
}

QFileInfoList ApplicationLoggerImpl::logFiles() const
{
    const std::lock_guard locker(m_mutex);
    // Oldest first, which deleteOldestLogFiles relies on.
    return ownFilesOldestFirst(logsDir(), logFileNames());
}

QFileInfoList ApplicationLoggerImpl::crashReportFiles() const
{
    const std::lock_guard locker(m_mutex);
    return ownFilesOldestFirst(crashReportsDir(), crashReportNames());
}

QDir ApplicationLoggerImpl::logsDir() const
{
    const std::lock_guard locker(m_mutex);
    // The configured folder is used if it exists or can be created; otherwise the app data "logs"
    // folder, and failing that the current directory.
    const QString configured = QDir::toNativeSeparators(m_settings.logsDirPath);
    if (!configured.isEmpty() && QDir().mkpath(configured))
        return QDir(configured);
    return existingDir(appDataPath(QStringLiteral("/logs")));
}

QDir ApplicationLoggerImpl::crashReportsDir() const
{
    // No setting chooses this folder and no lock is taken, so writeCrashReport calls it without
    // the mutex.
    return existingDir(appDataPath(QStringLiteral("/crash_reports")));
}

void ApplicationLoggerImpl::writeEvent(const LogEvent &event)
{
    const std::lock_guard locker(m_mutex);
    // Checked again here because writeEvent is public and the handler's level check released the
    // lock before this call.
    if (!passesFilters(event))
        return;
    const QByteArray line = event.logLine() + kLineEnd;
    if (m_settings.writeToConsole)
        writeToConsole(event, line);
    if (m_settings.writeToFile)
        writeToLogFile(line);
    appendRecentLine(line);
    // Emitted with the lock held; a slot that logs on this thread re-enters through the recursive
    // mutex.
    emit logEvent(event);
}

void ApplicationLoggerImpl::writeCrashReport(const QString &crashText)
{
    const QString path = QDir::toNativeSeparators(crashReportsDir().absolutePath()
                                                  + QLatin1Char('/') + newCrashReportFileName());
    QFile file(path);
    // Truncate replaces a report from the same second; if the file cannot be opened, the report is
    // dropped without notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return;
    const QString header
        = QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n")
        // Qt's text date of a UTC time, spelled out: Qt versions differ in its zone suffix.
        + QStringLiteral("Timestamp: ")
        + utcNowText(QStringLiteral("ddd MMM d hh:mm:ss yyyy")) + QStringLiteral(" GMT")
        + kLineEnd + QStringLiteral("Application: ") + QCoreApplication::applicationName()
        + kLineEnd + QStringLiteral("Version: ") + QCoreApplication::applicationVersion() + kLineEnd
        + QStringLiteral("Platform: ") + QSysInfo::prettyProductName() + kLineEnd + kLineEnd;
    file.write((header + crashText).toUtf8());
    file.flush();
    file.close();
    // Said inside the handler, so Qt prints it plainly instead of calling us again.
    qDebug() << "Wrote new Crash Report by path: " << path;
}

bool ApplicationLoggerImpl::isLevelWanted(QtMsgType type) const
{
    const std::lock_guard locker(m_mutex);
    // A message passes when its level value is at most maxLevel's, so with maxLevel Warning a
    // debug message is dropped.
    return LogLevel::fromMsgType(type).value() <= m_settings.maxLevel.value();
}

bool ApplicationLoggerImpl::passesFilters(const LogEvent &event) const
{
    if (event.level.value() > m_settings.maxLevel.value())
        return false;
    if (!m_settings.functionFilterEnabled)
        return true;
    const QString name = event.shortFunctionName();
    // indexIn == 0 only requires the match to start at the first character, so "Probe" fails
    // LoggerProbe::warn; an enabled filter with no patterns passes nothing.
    return std::any_of(m_functionPatterns.cbegin(), m_functionPatterns.cend(),
                       [&name](const QRegExp &pattern) { return pattern.indexIn(name) == 0; });
}

void ApplicationLoggerImpl::rebuildFunctionFilter()
{
    m_functionPatterns.clear();
    for (const QString &line : StringUtil::splitIntoLines(m_settings.functionFilter)) {
        const QString pattern = line.trimmed();
        // Blank lines and '#' lines are skipped, so a filter made only of comments leaves the list
        // empty.
        if (!pattern.isEmpty() && !pattern.startsWith(QLatin1Char('#')))
            m_functionPatterns.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard));
    }
}

void ApplicationLoggerImpl::writeToConsole(const LogEvent &event, const QByteArray &line)
{
    // No debugger output channel here; the line goes to the standard streams only.
    const size_t length = qstrnlen(line.constData(), size_t(line.size()));
    // Warning and more severe go to stderr; everything else goes to stdout and is flushed at once.
    if (event.level.value() <= LogLevel::Warning) {
        // qstrnlen stops at the first NUL, so only the bytes before it are written.
        std::fwrite(line.constData(), 1, length, stderr);
    } else {
        std::fwrite(line.constData(), 1, length, stdout);
        std::fflush(stdout);
    }
}

void ApplicationLoggerImpl::writeToLogFile(const QByteArray &line)
{
    // Rotation happens before a write once the file is over the limit, so a file ends with the
    // line that took it past: at 1 MiB with 600000-byte lines, each file holds two lines, about
    // 1.2 MB.
    if (m_logFile.isOpen() && m_logFileBytes > m_settings.maxFileSizeInBytes)
        m_logFile.close();
    // A failed open drops the line from files only; the console and the buffer still get it.
    if (!m_logFile.isOpen() && !openNewLogFile())
        return;
    // A short write closes the file, so the next line opens a new one.
    if (m_logFile.write(line) != line.size())
        m_logFile.close();
    else
        m_logFileBytes += line.size();
}

bool ApplicationLoggerImpl::openNewLogFile()
{
    const QString name = utcNowText(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + kFileSuffix;
    m_logFile.setFileName(logsDir().absoluteFilePath(name));
    // NewOnly refuses an existing name, so a second rotation within the same second fails and that
    // line goes to no file.
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly))
        return false;
    m_logFileBytes = 0;
    // Runs after the open, so the new file counts toward maxFileCount.
    deleteOldestLogFiles();
    return true;
}

void ApplicationLoggerImpl::deleteOldestLogFiles()
{
    QFileInfoList files = logFiles();
    // With a count of 2 and three files, the first listed, the oldest, is removed.
    while (files.size() > m_settings.maxFileCount)
        QFile::remove(files.takeFirst().absoluteFilePath());
}

void ApplicationLoggerImpl::appendRecentLine(const QByteArray &line)
{
    m_recentLines.append(line);
    m_recentBytes += line.size();
    // The new line goes too if it alone exceeds the bound, so a 1100000-byte line empties the
    // buffer; of five 300000-byte lines the last three stay, since a fourth would pass 1048576.
    while (!m_recentLines.isEmpty() && m_recentBytes > kMaxRecentBytes)
        m_recentBytes -= m_recentLines.takeFirst().size();
}

} // namespace application_logger_impl

#include "moc_ApplicationLoggerImpl.cpp"
