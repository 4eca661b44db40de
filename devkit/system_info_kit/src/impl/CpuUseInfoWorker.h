#pragma once

#include "CpuUseInfo.h"
#include "impl/LinuxReadings.h"
#include "impl/SamplingThread.h"

namespace system_info_kit_impl {

// The process's one CPU sampling thread; lives until process exit.
class CpuUseInfoWorker : public SamplingThread
{
    Q_OBJECT

public:
    static CpuUseInfoWorker &instance();
    ~CpuUseInfoWorker() override;

signals:
    void cpuUseInfoChanged(CpuUseInfo cpuUseInfo);

protected:
    bool hasReceivers() const override;
    void sampleAndPublish() override;

private:
    CpuUseInfoWorker();

    // Zero at first, so the first sample is the average since start; kept
    // across restarts of the thread.
    CpuTimes m_previous;
};

} // namespace system_info_kit_impl
