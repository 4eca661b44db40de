#pragma once

#include "DiskUseInfo.h"
#include "impl/SamplingThread.h"

namespace system_info_kit_impl {

// The sampling thread of one path: a child of the application object, found by
// its object name and path, deleted once its last monitor has gone.
class DiskUseInfoWorker : public SamplingThread
{
    Q_OBJECT

public:
    // The worker of exactly this path, made when there is none.
    static DiskUseInfoWorker *forPath(const QString &path);
    ~DiskUseInfoWorker() override;

signals:
    void diskUseInfoChanged(DiskUseInfo diskUseInfo);

protected:
    bool hasReceivers() const override;
    void sampleAndPublish() override;
    void onStoppedForLackOfReceivers() override;

private:
    explicit DiskUseInfoWorker(const QString &path);

    QString m_path;
};

} // namespace system_info_kit_impl
