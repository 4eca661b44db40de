/*
 * Builds logger settings with the file size and count clamped to their ranges. Also gives a null
 * variant that turns all output off, and equality over the fields.
 */
#include "ApplicationLoggerSettings.h"

#include <tuple>

// Clamping example: a size of 500 bytes becomes kMinFileSize, 1'048'576, and a count of 0 becomes
// kMinFileCount, 1; the other fields are taken as given.
ApplicationLoggerSettings::ApplicationLoggerSettings(bool writeToConsole, bool writeToFile,
                                                     LogLevel maxLevel, qint64 maxFileSizeInBytes,
                                                     qint32 maxFileCount,
                                                     bool functionFilterEnabled,
                                                     const QString &functionFilter,
                                                     const QString &logsDirPath)
    : writeToConsole(writeToConsole)
    , writeToFile(writeToFile)
    , maxLevel(maxLevel)
    , maxFileSizeInBytes(qBound(kMinFileSize, maxFileSizeInBytes, kMaxFileSize))
    , maxFileCount(qBound(kMinFileCount, maxFileCount, kMaxFileCount))
    , functionFilterEnabled(functionFilterEnabled)
    , functionFilter(functionFilter)
    , logsDirPath(logsDirPath)
{
}

ApplicationLoggerSettings ApplicationLoggerSettings::null()
{
    ApplicationLoggerSettings settings;
    settings.isNull = true;
    settings.writeToConsole = false;
    settings.writeToFile = false;
    settings.maxLevel = LogLevel::Critical;
    // Zero size and count lie below the ranges the constructor clamps to; they are set directly
    // here, not through it.
    settings.maxFileSizeInBytes = 0;
    settings.maxFileCount = 0;
    return settings;
}

bool ApplicationLoggerSettings::operator==(const ApplicationLoggerSettings &other) const
{
    const auto fields = [](const ApplicationLoggerSettings &s) {
        return std::tie(s.writeToConsole, s.writeToFile, s.maxLevel, s.maxFileSizeInBytes,
                        s.maxFileCount, s.functionFilterEnabled, s.functionFilter, s.logsDirPath);
    };
    // isNull is not in the tuples, so a null settings equals a non-null one with the same field
    // values.
    return fields(*this) == fields(other);
}
