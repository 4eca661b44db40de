#include "HttpResponse.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFileDevice>

namespace {

// Changes whenever the file is replaced or rewritten, without reading it.
// Only a file has a name and a modification time to build it from; the time
// is in UTC, so a change of the server's time zone keeps the tag.
QString fileETag(const QFileDevice &file)
{
    const QString modified =
            file.fileTime(QFileDevice::FileModificationTime).toUTC().toString(Qt::ISODateWithMs);
    return QString::fromLatin1(
            QCryptographicHash::hash(file.fileName().toUtf8() + modified.toUtf8(),
                                     QCryptographicHash::Sha1)
                    .toHex());
}

} // namespace

HttpResponse::HttpResponse(QObject *parent)
    : QObject(parent)
{
    m_headers.set(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
}

void HttpResponse::setContentType(const QString &contentType)
{
    m_headers.set(QStringLiteral("Content-Type"), contentType);
}

void HttpResponse::addCookie(const HttpCookie &cookie)
{
    m_headers.add(QStringLiteral("Set-Cookie"), cookie.toSetCookieString());
}

void HttpResponse::setMessageBody(const QByteArray &body)
{
    dropMessageBody();
    auto *buffer = new QBuffer(this);
    // Shares the bytes instead of copying them.
    buffer->setData(body);
    if (!buffer->open(QIODevice::ReadWrite)) {
        qCritical() << "Failed to open QBuffer for Read/Write";
        buffer->deleteLater();
        return;
    }
    m_messageBody = buffer;
}

void HttpResponse::sendMessageBody(const QByteArray &body)
{
    setMessageBody(body);
    emit responseReady();
}

void HttpResponse::setMessageBody(QIODevice *device)
{
    if (!device)
        return;
    // Handing the current body in again must not schedule it for deletion.
    if (device != m_messageBody)
        dropMessageBody();
    if (device->isOpen()) {
        adoptMessageBody(device);
    } else {
        qCritical() << "Failed to set QIODevice for Read/Write";
        dropMessageBody();
    }
    emit responseReady();
}

void HttpResponse::adoptMessageBody(QIODevice *device)
{
    device->setParent(this);
    m_messageBody = device;
    if (!device->isSequential())
        device->seek(0);
    const auto *file = qobject_cast<const QFileDevice *>(device);
    if (file && m_headers.contentType() == QLatin1String("application/octet-stream"))
        m_headers.set(QStringLiteral("ETag"), fileETag(*file));
}

QByteArray HttpResponse::statusLine() const
{
    return "HTTP/1.1 " + QByteArray::number(m_statusCode.value()) + ' '
           + m_statusCode.reasonPhrase().toUtf8();
}

void HttpResponse::dropMessageBody()
{
    if (!m_messageBody)
        return;
    m_messageBody->close();
    m_messageBody->deleteLater();
    m_messageBody = nullptr;
}

#include "moc_HttpResponse.cpp"
