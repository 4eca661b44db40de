/*
 * Holds the monitored path and hands out the concrete monitor, which attaches to the sampling
 * worker of that exact path.
 */
#include "DiskUseInfoMonitor.h"

#include "impl/DiskUseInfoMonitorImpl.h"

#include <QDir>

DiskUseInfoMonitor::DiskUseInfoMonitor(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(QDir::toNativeSeparators(path))
{
}

DiskUseInfoMonitor *DiskUseInfoMonitor::create(const QString &path, QObject *parent)
{
    return new system_info_kit_impl::DiskUseInfoMonitorImpl(path, parent);
}

#include "moc_DiskUseInfoMonitor.cpp"
