#pragma once

#include "HttpHeaders.h"
#include "impl/HttpLineReader.h"
#include "impl/ReadProgress.h"

class QIODevice;

namespace http_server_core_impl {

// Takes one header block, line by line up to its empty line, for a request
// and for each part of a multipart form alike; the bytes after the empty
// line stay in the device.
//
// Each line, CR LF included, and the whole block, its empty line included,
// may take HttpServerLimits::maxLineSize and maxHeaderBlockSize bytes; more
// fails with 431 as soon as it is certain. A line without a colon or not
// ended by CR LF fails with 400. The name is what precedes the first colon,
// untrimmed ("X-A :b" names "X-A "); the value is the rest less the blanks
// after the colon. Both are decoded as UTF-8. A line that starts with a
// blank is a header line like any other.
class HttpHeaderBlockReader
{
public:
    ReadProgress read(QIODevice *device);

    const HttpHeaders &headers() const { return m_headers; }
    // Bytes taken so far, line ends included.
    qint64 size() const { return m_blockSize + m_line.size(); }

private:
    // Adds the complete line's header; false for a line without a colon.
    bool addHeader();

    HttpLineReader m_line;
    HttpHeaders m_headers;
    // The complete lines taken.
    qint64 m_blockSize = 0;
};

} // namespace http_server_core_impl
