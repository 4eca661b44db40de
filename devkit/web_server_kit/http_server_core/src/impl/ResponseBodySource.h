#pragma once

#include <QByteArray>
#include <QPointer>

class QIODevice;

namespace http_server_core_impl {

// Hands a stretch of a body device (a whole file, the part a Range asked
// for) to the socket piece by piece, so that a body of any size never sits
// in memory: only the piece being passed on does. The device is not owned.
class ResponseBodySource
{
public:
    ResponseBodySource(QIODevice *device, qint64 first, qint64 length);

    // Seeks the device to the first byte; false when it cannot.
    bool start();
    bool atEnd() const { return m_remaining == 0; }
    qint64 remaining() const { return m_remaining; }
    // Reads at most maxSize bytes of the stretch and writes them to the
    // destination: the count passed on, or -1 when the device is gone,
    // closed or ends early, or the destination refuses the bytes.
    qint64 writeTo(QIODevice *destination, qint64 maxSize);
    // Appends the whole rest of the stretch, for a body small enough to
    // leave in one piece; false when the device is gone, closed or ends
    // early.
    bool appendRestTo(QByteArray *bytes);

private:
    QPointer<QIODevice> m_device;
    qint64 m_first;
    qint64 m_remaining;
    QByteArray m_piece;
};

} // namespace http_server_core_impl
