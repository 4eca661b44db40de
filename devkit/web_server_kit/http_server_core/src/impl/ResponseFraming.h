#pragma once

#include <QByteArray>

class HttpRequest;
class HttpRequestContext;
class HttpResponse;
class QIODevice;

namespace http_server_core_impl {

// Readies one answer for the wire just before its first byte is written.
// The response's framing headers are replaced by computed ones:
// Content-Length always (the length the body has, or would have for HEAD);
// for a single satisfiable Range on a 200 answer with a body, 206 and
// "Content-Range: bytes A-B/size"; for an unsatisfiable one, 416 with
// "Content-Range: bytes */size" and no body; Accept-Ranges "bytes" for an
// "application/octet-stream" body. A request with If-Range gets its range
// only when the value equals the response's ETag. Transfer-Encoding is
// dropped: answers are never chunked.
//
// Connection says what the server will do: "keep-alive" when the request
// asked to keep the connection and the response holds no "close" token,
// else "close". A header whose name or value holds CR, LF or NUL is left out
// of the head, with a critical line naming the header, never its value.
class ResponseFraming
{
public:
    explicit ResponseFraming(HttpRequestContext *context);

    // The status line and header block, ended by the empty line.
    const QByteArray &head() const { return m_head; }
    bool keepAlive() const { return m_keepAlive; }
    // The device whose bytes [bodyFirst, bodyFirst + bodyLength) follow the
    // head; null when none do (no body, HEAD, 416, an empty body).
    QIODevice *body() const { return m_body; }
    qint64 bodyFirst() const { return m_bodyFirst; }
    qint64 bodyLength() const { return m_bodyLength; }

private:
    void frameBody(const HttpRequest &request, HttpResponse &response, QIODevice *device);

    QByteArray m_head;
    bool m_keepAlive = false;
    QIODevice *m_body = nullptr;
    qint64 m_bodyFirst = 0;
    qint64 m_bodyLength = 0;
};

} // namespace http_server_core_impl
