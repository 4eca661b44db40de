#pragma once

#include "test_support/ProcessSockets.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>

// What each descriptor of the process is open on (descriptorTargetsOf).
inline QStringList openDescriptorTargets()
{
    return test_support::descriptorTargetsOf(QCoreApplication::applicationPid());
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
