#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes that log their failures and return false.
class FileUtil
{
public:
    FileUtil() = delete;

    // *out is left alone on failure.
    static bool readAll(const QString &path, QByteArray *out);
    // Replaces the file atomically: after a crash midway the old file is
    // still there, never a truncated one.
    static bool writeAll(const QString &path, const QByteArray &data);
};
