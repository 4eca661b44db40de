#include "impl/HttpLineReader.h"

#include <QIODevice>

namespace http_server_core_impl {

ReadProgress HttpLineReader::read(QIODevice *device, qint64 maxLength,
                                  ReadProgress::FailureStatus tooLongStatus)
{
    if (!isComplete()) {
        // Only what has arrived is given room, so the buffer grows with the
        // bytes and not with the limit.
        const qint64 wanted = qMin(maxLength - size(), device->bytesAvailable());
        if (wanted > 0) {
            const qsizetype start = m_line.size();
            m_line.resize(start + wanted + 1); // readLine adds a terminating NUL
            const qint64 taken = device->readLine(m_line.data() + start, wanted + 1);
            m_line.resize(start + qMax<qint64>(taken, 0));
        }
    }
    if (isComplete())
        return m_line.endsWith("\r\n") ? ReadProgress::complete()
                                       : ReadProgress::failed(ReadProgress::BadRequest);
    if (size() >= maxLength)
        return ReadProgress::failed(tooLongStatus);
    return ReadProgress::waiting();
}

} // namespace http_server_core_impl
