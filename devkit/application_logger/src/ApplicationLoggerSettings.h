#pragma once

#include "LogLevel.h"

#include <QString>

class ApplicationLoggerSettings
{
public:
    static constexpr qint64 kMinFileSize = 1'048'576;
    static constexpr qint64 kMaxFileSize = 1'073'741'824;
    static constexpr qint32 kMinFileCount = 1;
    static constexpr qint32 kMaxFileCount = 1024;

    // Console and files on, everything down to Debug, 1 MiB files, 10 of them.
    ApplicationLoggerSettings() = default;
    // File size and count are clamped to their ranges.
    ApplicationLoggerSettings(bool writeToConsole, bool writeToFile, LogLevel maxLevel,
                              qint64 maxFileSizeInBytes, qint32 maxFileCount,
                              bool functionFilterEnabled, const QString &functionFilter,
                              const QString &logsDirPath);
    static ApplicationLoggerSettings null();

    bool isNull = false;
    bool writeToConsole = true;
    bool writeToFile = true;
    LogLevel maxLevel = LogLevel::Debug;
    qint64 maxFileSizeInBytes = kMinFileSize;
    qint32 maxFileCount = 10;
    bool functionFilterEnabled = false;
    // Wildcard patterns of short function names, one per line; "#" starts a comment.
    QString functionFilter;
    // Empty: the default logs folder.
    QString logsDirPath;

    // isNull is not compared.
    bool operator==(const ApplicationLoggerSettings &other) const;
};
