#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// The raw HTTP request of a Web API share-files upload, as a browser form
// sends it: the message text as the JSON part, then one file with its SHA-1,
// under the Basic credentials "user:password".
inline QByteArray shareFilesRequest(qint64 roomId, const QString &text, const QByteArray &fileName,
                                    const QByteArray &content, const QByteArray &credentials)
{
    const QByteArray boundary = "halvex-test-boundary";
    const QByteArray body = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"message\"\r\nContent-Type: "
          "application/json\r\n\r\n{\"content\": \""
        + text.toUtf8() + "\"}\r\n--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
        + "\"\r\nContent-SHA1: " + QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()
        + "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary
        + "--\r\n";
    return "POST /api/v1/share-files?roomId=" + QByteArray::number(roomId)
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + credentials.toBase64()
        + "\r\nContent-Type: multipart/form-data; boundary=" + boundary
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
