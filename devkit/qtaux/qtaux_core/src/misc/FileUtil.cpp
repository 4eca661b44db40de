/*
 * Whole-file read and write helpers; each failure is logged with qCritical and reported as false.
 */
#include "misc/FileUtil.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

namespace {
constexpr qint64 kReadChunkSize = 16384;
}

bool FileUtil::readAll(const QString &path, QByteArray *out)
{
    QFile file(path);
    if (!file.exists()) {
        qCritical() << "File does not exist:" << path << ".";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file:" << path << ".";
        return false;
    }
    QByteArray content;
    // Reads in 16 KiB chunks until read returns 0 at end of file. A negative count is an error and
    // discards what was read.
    char chunk[kReadChunkSize];
    for (;;) {
        const qint64 count = file.read(chunk, kReadChunkSize);
        if (count < 0) {
            qCritical() << "file.read(..) failed;";
            return false;
        }
        if (count == 0)
            break;
        content.append(chunk, count);
    }
    *out = content;
    return true;
}

bool FileUtil::writeAll(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file. The short-circuit skips commit after a failed open or
    // a short write, and an uncommitted QSaveFile discards its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCritical() << "Cannot write file:" << path << ".";
        return false;
    }
    return true;
}
