/*
 * read pulls lines through one HttpLineReader until it reaches the empty line. Each complete line
 * is added to the block total, and each non-empty line goes to addHeader. A Waiting result lets
 * the caller call again later, and the partial line and the headers taken so far carry over.
 */
#include "impl/HttpHeaderBlockReader.h"

#include "HttpServerLimits.h"

namespace http_server_core_impl {

ReadProgress HttpHeaderBlockReader::read(QIODevice *device)
{
    for (;;) {
        // The block's remaining room bounds the line too: a line that cannot
        // fit in it fails without waiting for its end.
        const qint64 room = HttpServerLimits::maxHeaderBlockSize - m_blockSize;
        const ReadProgress line = m_line.read(device, qMin(HttpServerLimits::maxLineSize, room),
                                              ReadProgress::HeaderFieldsTooLarge);
        if (line.state != ReadProgress::Complete)
            return line;
        // The line's bytes move into the block total here. The clear below then keeps size() from
        // counting them twice.
        m_blockSize += m_line.size();
        const bool isEmptyLine = m_line.content().isEmpty();
        if (!isEmptyLine && !addHeader())
            return ReadProgress::failed(ReadProgress::BadRequest);
        m_line.clear();
        if (isEmptyLine)
            return ReadProgress::complete();
    }
}

bool HttpHeaderBlockReader::addHeader()
{
    const QByteArrayView line = m_line.content();
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    QByteArrayView value = line.sliced(colon + 1);
    // Only blanks before the value are stripped, so trailing blanks stay in it.
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value = value.sliced(1);
    m_headers.add(QString::fromUtf8(line.first(colon)), QString::fromUtf8(value));
    return true;
}

} // namespace http_server_core_impl
