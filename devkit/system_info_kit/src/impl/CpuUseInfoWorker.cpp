/*
 * The process-wide CPU sampling thread: each tick reads the tick counters and publishes the shares
 * since the previous good reading.
 */
#include "impl/CpuUseInfoWorker.h"

#include <QMetaMethod>

namespace system_info_kit_impl {

CpuUseInfoWorker &CpuUseInfoWorker::instance()
{
    // A function-local static with no parent, built on first use and destroyed at exit, when its
    // destructor stops the thread.
    static CpuUseInfoWorker worker;
    return worker;
}

CpuUseInfoWorker::CpuUseInfoWorker()
    : SamplingThread(nullptr)
{
    setObjectName(QStringLiteral("CpuUseInfoWorker"));
}

CpuUseInfoWorker::~CpuUseInfoWorker()
{
    stop();
}

bool CpuUseInfoWorker::hasReceivers() const
{
    // True while any monitor is connected, which is what update uses to start or stop the thread.
    return isSignalConnected(QMetaMethod::fromSignal(&CpuUseInfoWorker::cpuUseInfoChanged));
}

void CpuUseInfoWorker::sampleAndPublish()
{
    const std::optional<CpuTimes> current = readCpuTimes();
    // A failed read publishes a null record and keeps m_previous, so the next good sample spans
    // from the last good reading.
    if (!current) {
        emit cpuUseInfoChanged(CpuUseInfo());
        return;
    }
    const CpuUseInfo info = cpuUseBetween(m_previous, *current);
    m_previous = *current;
    emit cpuUseInfoChanged(info);
}

} // namespace system_info_kit_impl

#include "moc_CpuUseInfoWorker.cpp"
