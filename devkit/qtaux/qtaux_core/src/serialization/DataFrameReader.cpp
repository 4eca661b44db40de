/*
 * Keeps one peer's input buffer and cuts frames from it with the shared takeStep, adding what
 * DataFrame::readFrom lacks. append and growthFor share one quarter-step growth rule. Drop log
 * lines are rate-limited through LogLineBudget. Refused frames are counted, and at
 * maxRefusedFrames the buffer is freed and append and read stop working.
 */
#include "serialization/DataFrameReader.h"

#include "serialization/DataFrameStep_p.h"
#include "serialization/LittleEndian.h"

#include <QDebug>

using data_frame_impl::DataFrameStep;

DataFrameReader::DataFrameReader(int maxDataLength)
    : m_maxDataLength(maxDataLength)
    , m_logBudget(logLinesPerWindow, logWindowMillis)
{
}

void DataFrameReader::append(const QByteArray &bytes)
{
    // Once the stream is refused, bytes are dropped unread, so the buffer stays empty.
    if (isStreamRefused())
        return;
    const qsizetype size = m_buffer.size() + bytes.size();
    // E.g. 1000 bytes held at capacity 1000, plus 200 arriving, reserve 1500.
    if (size > m_buffer.capacity())
        m_buffer.reserve(grownCapacity(size));
    m_buffer.append(bytes);
}

qsizetype DataFrameReader::growthFor(qsizetype size) const
{
    const qsizetype needed = m_buffer.size() + size;
    // The same rule as append: the example there gives 500, and a size that fits or a refused
    // stream gives 0.
    return isStreamRefused() || needed <= m_buffer.capacity()
            ? 0
            : grownCapacity(needed) - m_buffer.capacity();
}

// A quarter more than needed: a large frame arriving in reads of a few KiB
// is copied a few dozen times, and never takes twice what it holds.
qsizetype DataFrameReader::grownCapacity(qsizetype size) const
{
    return size + size / 4;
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
        // A junk, length or checksum drop loops on; noteDrop may refuse the stream, which ends the
        // loop.
        noteDrop(step);
    }
    return {};
}

qint64 DataFrameReader::announcedLength() const
{
    if (m_buffer.size() < DataFrame::headerSize || !m_buffer.startsWith(DataFrame::signature()))
        return -1;
    // The length field sits right after the signature; its value is returned unjudged, even if
    // negative or above the limit.
    return little_endian::readValue<qint32>(m_buffer.constData() + DataFrame::signature().size());
}

void DataFrameReader::noteDrop(const DataFrameStep &step)
{
    if (mayLogNow())
        data_frame_impl::logDrop(step);
    // Junk before a signature is logged but never counted toward refusal; only impossible lengths
    // and wrong checksums count.
    if (step.kind == DataFrameStep::JunkDropped)
        return;
    if (++m_refusedFrameCount < maxRefusedFrames)
        return;
    // This line is written whatever the log budget says.
    qCritical() << "Data frame stream refused after" << m_refusedFrameCount
                << "frames with an impossible length or a wrong checksum.";
    // A fresh array frees the capacity; with the count at the limit, append and read now do
    // nothing.
    m_buffer = QByteArray();
}

bool DataFrameReader::mayLogNow()
{
    if (!m_logBudget.mayLog())
        return false;
    // A nonzero count from takeLinesLeftOut goes out first as its own line, so the gap shows
    // before the next drop line.
    if (const qint64 skipped = m_logBudget.takeLinesLeftOut())
        qCritical() << skipped << "data frame errors of this stream were not logged.";
    return true;
}
