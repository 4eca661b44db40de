#pragma once

#include "HttpCookie.h"
#include "HttpHeaders.h"
#include "HttpResponseStatusCode.h"

#include <QByteArray>
#include <QObject>

class QIODevice;

// The answer to one request: status 200 and "Connection: keep-alive" until
// the application changes them, and a body device (a child of the response)
// or none. The application completes it with sendMessageBody or
// setMessageBody(QIODevice *), which emit responseReady once; the writer
// then adds the framing headers (Content-Length, Content-Range,
// Accept-Ranges) and the Connection value that says what the server will do.
class HttpResponse : public QObject
{
    Q_OBJECT

public:
    explicit HttpResponse(QObject *parent);

    const HttpResponseStatusCode &statusCode() const { return m_statusCode; }
    void setStatusCode(const HttpResponseStatusCode &statusCode) { m_statusCode = statusCode; }
    HttpHeaders &headers() { return m_headers; }
    const HttpHeaders &headers() const { return m_headers; }
    void setContentType(const QString &contentType);
    // Adds a Set-Cookie line; several cookies give several lines.
    void addCookie(const HttpCookie &cookie);

    QIODevice *messageBody() const { return m_messageBody; }
    // The bytes become the body (an open buffer); responseReady is not
    // emitted.
    void setMessageBody(const QByteArray &body);
    // setMessageBody, then responseReady.
    void sendMessageBody(const QByteArray &body);
    // Adopts an open device as the body and emits responseReady; a device
    // that is not open leaves the response without a body (critical "Failed
    // to set QIODevice for Read/Write") and still emits. A null device
    // changes nothing and emits nothing. With the Content-Type
    // "application/octet-stream" (set before) and a file device, the ETag
    // becomes the hex SHA-1 of the file name followed by its modification
    // time in ISO 8601 with milliseconds.
    void setMessageBody(QIODevice *device);

    // "HTTP/1.1 404 Not Found", without a line end.
    QByteArray statusLine() const;

signals:
    void responseReady();

private:
    void dropMessageBody();
    void adoptMessageBody(QIODevice *device);

    HttpResponseStatusCode m_statusCode;
    HttpHeaders m_headers;
    QIODevice *m_messageBody = nullptr;
};
