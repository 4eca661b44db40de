#pragma once

#include <QMetaType>
#include <QString>

// One disk sample of a path: its volume's size and free bytes, and the size of
// the file or of every file below the directory.
struct DiskUseInfo
{
    bool isNull = true;
    QString path;
    qint64 totalDiskSpaceInBytes = 0;
    qint64 freeDiskSpaceInBytes = 0;
    qint64 sizeInBytes = 0;
};

Q_DECLARE_METATYPE(DiskUseInfo)
