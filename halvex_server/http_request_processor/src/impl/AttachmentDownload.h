#pragma once

#include <QString>

class HttpResponse;

namespace http_request_processor_impl {

// An attachment's file as the answer to its download, streamed from the
// attachment store (the response writer serves Range requests from it).
// Uploaded files are shown inline as their type, but a browser neither
// guesses another type nor lets an HTML or SVG file run script on the
// server's origin: "X-Content-Type-Options: nosniff" and
// "Content-Security-Policy: sandbox".
class AttachmentDownload
{
public:
    // fileSize: the size the attachment records; a file of another size is
    // incomplete or replaced, and not sent.
    AttachmentDownload(const QString &filePath, const QString &fileName, qint64 fileSize);

    // 200 with the file, or 404 (an empty JSON answer) when the file is
    // missing or its size is not the recorded one.
    void sendTo(HttpResponse *response) const;

    // "inline; filename=\"...\"" with quotes and backslashes escaped by a
    // backslash and control characters dropped; a name beyond ASCII has
    // each such character as "_" there, and is given whole in
    // "; filename*=UTF-8''" and its percent-encoded UTF-8.
    static QString contentDisposition(const QString &fileName);

private:
    QString m_filePath;
    QString m_fileName;
    qint64 m_fileSize;
};

} // namespace http_request_processor_impl
