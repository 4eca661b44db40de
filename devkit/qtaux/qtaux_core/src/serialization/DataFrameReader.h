#pragma once

#include "prime/LogLineBudget.h"
#include "serialization/DataFrame.h"

#include <QByteArray>

namespace data_frame_impl {
struct DataFrameStep;
}

// The reading end of one byte stream from a peer: it owns the input buffer,
// cuts frames from it as DataFrame::readFrom does, and keeps a peer from
// costing more than its frames are worth:
// - the critical lines about dropped bytes are those of DataFrame::readFrom,
//   at most logLinesPerWindow in each logWindowMillis (by Clock::current());
//   the next line allowed after a pause tells how many were left out;
// - every frame refused for an impossible length or a wrong checksum is
//   counted; at maxRefusedFrames the whole stream is refused: one critical
//   line, the buffer is emptied, and from then on append() ignores its bytes
//   and read() gives the null frame. The owner then drops the peer;
// - the buffer grows by a quarter at a time, not by doubling, and tells
//   what it takes (heldBytes) and what an append will add to that
//   (growthFor), so that an owner can draw a frame's memory as it arrives.
// Usage, after each arrival of bytes:
//     reader.append(socket->readAll());
//     for (DataFrame frame = reader.read(); !frame.isNull(); frame = reader.read())
//         handle(frame.data());
//     if (reader.isStreamRefused())
//         socket->abort();
// One thread at a time.
class DataFrameReader
{
public:
    static constexpr int maxRefusedFrames = 3;
    static constexpr int logLinesPerWindow = 10;
    static constexpr qint64 logWindowMillis = 60 * 1000;

    explicit DataFrameReader(int maxDataLength = DataFrame::defaultMaxDataLength);

    int maxDataLength() const { return m_maxDataLength; }
    // For the frames read from now on, the one whose header is in included:
    // a peer may be allowed larger frames once it is known.
    void setMaxDataLength(int maxDataLength) { m_maxDataLength = maxDataLength; }

    void append(const QByteArray &bytes);
    // The next good frame; the null frame only when more bytes are needed or
    // the stream is refused. Unlike DataFrame::readFrom it goes on past a
    // frame with a wrong checksum, so no good frame waits for more bytes.
    DataFrame read();

    // Frames refused so far for an impossible length or a wrong checksum.
    int refusedFrameCount() const { return m_refusedFrameCount; }
    bool isStreamRefused() const { return m_refusedFrameCount >= maxRefusedFrames; }
    // Bytes held until they complete a frame: at most a frame and a read.
    qsizetype bufferedSize() const { return m_buffer.size(); }
    // The memory the buffer takes for them.
    qsizetype heldBytes() const { return m_buffer.capacity(); }
    // What appending so many bytes adds to heldBytes().
    qsizetype growthFor(qsizetype size) const;
    // The payload length that the header of the frame begun at the front
    // announces, as it stands (read() judges it); -1 while no whole header
    // is in.
    qint64 announcedLength() const;

private:
    qsizetype grownCapacity(qsizetype size) const;
    void noteDrop(const data_frame_impl::DataFrameStep &step);
    bool mayLogNow();

    int m_maxDataLength;
    QByteArray m_buffer;
    int m_refusedFrameCount = 0;
    LogLineBudget m_logBudget;
};
