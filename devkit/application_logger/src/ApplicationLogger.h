#pragma once

#include "ApplicationLoggerSettings.h"
#include "LogEvent.h"

#include <QDir>
#include <QFileInfoList>
#include <QObject>

// The process-wide sink of every Qt log message of every thread: one line per
// message to the console, to size-rotated log files and to a bounded buffer of
// recent lines. Critical messages of the category "crash" also become crash
// report files.
class ApplicationLogger : public QObject
{
    Q_OBJECT

public:
    // Made, and installed as Qt's message handler, on first call.
    static ApplicationLogger *instance();

    virtual ApplicationLoggerSettings settings() const = 0;
    virtual void setSettings(const ApplicationLoggerSettings &settings) = 0;
    // "crash-dd-MM-yyyy-hh-mm-ss.log" from the current UTC time.
    virtual QString newCrashReportFileName() const = 0;
    virtual void deleteCrashReports() = 0;
    // The oldest buffered lines, up to maxBytes of UTF-8 (all for a negative maxBytes).
    virtual QString recentLogText(int maxBytes) const = 0;
    // Oldest modification first.
    virtual QFileInfoList logFiles() const = 0;
    virtual QFileInfoList crashReportFiles() const = 0;
    virtual QDir logsDir() const = 0;
    virtual QDir crashReportsDir() const = 0;

signals:
    // Every line that passes the filters, on the logging thread.
    void logEvent(const LogEvent &event);

protected:
    using QObject::QObject;
};
