#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <unistd.h>

// What each descriptor of the process is open on, as the system names it:
// a file's path ("(deleted)" after it for one without a name), or
// "socket:[inode]".
inline QStringList openDescriptorTargets()
{
    QStringList targets;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size = ::readlink(descriptors.filePath(name).toLocal8Bit().constData(),
                                        target, sizeof target);
        if (size > 0)
            targets.append(QString::fromLocal8Bit(target, size));
    }
    return targets;
}

// The files the process holds open in the folder, counting a temporary file
// that has no name there (Linux names one only when asked to).
inline int openFilesIn(const QString &folder)
{
    const QString prefix = QDir(folder).canonicalPath() + u'/';
    const QStringList targets = openDescriptorTargets();
    return int(std::count_if(targets.cbegin(), targets.cend(), [&prefix](const QString &target) {
        return target.startsWith(prefix);
    }));
}
