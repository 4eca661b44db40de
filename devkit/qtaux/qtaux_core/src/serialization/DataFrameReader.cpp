#include "serialization/DataFrameReader.h"

#include "prime/Clock.h"
#include "serialization/DataFrameStep_p.h"

#include <QDebug>

using data_frame_impl::DataFrameStep;

DataFrameReader::DataFrameReader(int maxDataLength)
    : m_maxDataLength(maxDataLength)
{
}

void DataFrameReader::append(const QByteArray &bytes)
{
    if (!isStreamRefused())
        m_buffer.append(bytes);
}

DataFrame DataFrameReader::read()
{
    while (!isStreamRefused()) {
        const DataFrameStep step = data_frame_impl::takeStep(&m_buffer, m_maxDataLength);
        if (step.kind == DataFrameStep::NeedMoreBytes) {
            // An idle stream holds no memory of its last large frame.
            if (m_buffer.isEmpty())
                m_buffer = QByteArray();
            return {};
        }
        if (step.kind == DataFrameStep::Frame)
            return step.frame;
        noteDrop(step);
    }
    return {};
}

void DataFrameReader::noteDrop(const DataFrameStep &step)
{
    if (mayLogNow())
        data_frame_impl::logDrop(step);
    if (step.kind == DataFrameStep::JunkDropped)
        return;
    if (++m_refusedFrameCount < maxRefusedFrames)
        return;
    qCritical() << "Data frame stream refused after" << m_refusedFrameCount
                << "frames with an impossible length or a wrong checksum.";
    m_buffer = QByteArray();
}

bool DataFrameReader::mayLogNow()
{
    const qint64 now = Clock::current().monotonicMillis();
    if (m_linesInWindow == 0 || now - m_logWindowStart >= logWindowMillis) {
        m_logWindowStart = now;
        m_linesInWindow = 0;
    }
    if (m_linesInWindow >= logLinesPerWindow) {
        ++m_linesLeftOut;
        return false;
    }
    ++m_linesInWindow;
    if (m_linesLeftOut > 0) {
        qCritical() << m_linesLeftOut << "data frame errors of this stream were not logged.";
        m_linesLeftOut = 0;
    }
    return true;
}
