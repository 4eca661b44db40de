#pragma once

#include "ApplicationLogger.h"

#include <QFile>
#include <QList>
#include <QRegExp>

#include <mutex>

namespace application_logger_impl {

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
void uninstallMessageHandler();

class ApplicationLoggerImpl : public ApplicationLogger
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxRecentBytes = 1'048'576;

    ApplicationLoggerImpl();

    ApplicationLoggerSettings settings() const override;
    void setSettings(const ApplicationLoggerSettings &settings) override;
    QString newCrashReportFileName() const override;
    void deleteCrashReports() override;
    QString recentLogText(int maxBytes) const override;
    QFileInfoList logFiles() const override;
    QFileInfoList crashReportFiles() const override;
    QDir logsDir() const override;
    QDir crashReportsDir() const override;

    // The line path of the message handler: filters, then every output.
    void writeEvent(const LogEvent &event);
    bool isLevelWanted(QtMsgType type) const;
    // Crash texts become files of their own, without taking the lock.
    void writeCrashReport(const QString &crashText);

private:
    bool passesFilters(const LogEvent &event) const;
    void rebuildFunctionFilter();
    void writeToConsole(const LogEvent &event, const QByteArray &line);
    void writeToLogFile(const QByteArray &line);
    bool openNewLogFile();
    void deleteOldestLogFiles();
    void appendRecentLine(const QByteArray &line);

    // Recursive: a slot of logEvent may log. The standard one, since
    // QRecursiveMutex locks inside libQt6Core, where ThreadSanitizer cannot
    // see it, and two threads' lines looked raced.
    mutable std::recursive_mutex m_mutex;
    ApplicationLoggerSettings m_settings = ApplicationLoggerSettings::null();
    QList<QRegExp> m_functionPatterns;
    QList<QByteArray> m_recentLines;
    qint64 m_recentBytes = 0;
    QFile m_logFile;
    qint64 m_logFileBytes = 0; // what this logger wrote to m_logFile
};

} // namespace application_logger_impl
