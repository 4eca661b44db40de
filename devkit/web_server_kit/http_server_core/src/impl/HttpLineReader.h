#pragma once

#include "impl/ReadProgress.h"

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace http_server_core_impl {

// Takes one line from a device, only as far as its line feed, so whatever
// follows stays in the device. It never holds more than the line's limit: a
// line that cannot end within it fails as soon as the limit is reached,
// without waiting for a line feed that may never come.
class HttpLineReader
{
public:
    // Complete once the line feed is taken; a line not ended by CR LF fails
    // with 400. Fails with tooLongStatus once maxLength bytes (line end
    // included) are taken without a line feed.
    ReadProgress read(QIODevice *device, qint64 maxLength,
                      ReadProgress::FailureStatus tooLongStatus);

    // The complete line without its CR LF.
    QByteArrayView content() const { return QByteArrayView(m_line).chopped(2); }
    // Bytes taken so far, the line end included.
    qint64 size() const { return m_line.size(); }
    bool isEmpty() const { return m_line.isEmpty(); }
    // Ready for the next line.
    void clear() { m_line.resize(0); }

private:
    bool isComplete() const { return m_line.endsWith('\n'); }

    QByteArray m_line;
};

} // namespace http_server_core_impl
