#pragma once

#include "DiskUseInfo.h"

#include <QObject>

// The last disk sample of a path, taken once a second by the path's sampling
// thread, shared by all monitors of exactly that path; null until the first
// sample arrives.
class DiskUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static DiskUseInfoMonitor *create(const QString &path, QObject *parent);

    QString path() const { return m_path; }
    virtual DiskUseInfo diskUseInfo() const = 0;

signals:
    void changed();

protected:
    DiskUseInfoMonitor(const QString &path, QObject *parent);

private:
    QString m_path;
};
