#pragma once

#include "LogLevel.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One log message as the logger saw it.
class LogEvent
{
public:
    LogEvent() = default; // the null event
    LogEvent(QtMsgType type, const QMessageLogContext &context, const QString &message,
             qint64 timestamp);

    // Messages composed with Qt's debug stream carry escaped line breaks,
    // tabs and quotes; log lines show them as they are.
    static QString unescaped(const QString &message);

    bool isNull = true;
    LogLevel level = LogLevel::Fatal;
    QString category;
    QString file;
    QString function;
    qint32 line = 0;
    qint32 version = 0;
    QString message;
    qint64 timestamp = 0; // UTC milliseconds since the epoch

    // "Class::method" from the full signature; cached.
    QString shortFunctionName() const;
    // "hh:mm:ss:zzz LEVEL Class::method:line - message" in UTF-8, local
    // time, without line end; cached.
    QByteArray logLine() const;

private:
    mutable QString m_shortFunctionName;
    mutable bool m_hasShortFunctionName = false;
    mutable QByteArray m_logLine;
};

Q_DECLARE_METATYPE(LogEvent)
