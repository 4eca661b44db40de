#pragma once

#include "CpuUseInfo.h"

#include <QObject>

// The last CPU sample of the process's one CPU sampling thread, which runs
// while any monitor exists; null until the first sample arrives.
class CpuUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static CpuUseInfoMonitor *create(QObject *parent);

    virtual CpuUseInfo cpuUseInfo() const = 0;

signals:
    void changed();

protected:
    using QObject::QObject;
};
