/*
 * Serves a stored attachment file as the HTTP answer to its download. sendTo opens the file and
 * checks its size against the recorded one, then sets the type, disposition, caching and
 * sandboxing headers and hands the open file to the response as its body. contentDisposition
 * builds the header value in one pass over the name's code points: a quoted, ASCII-only filename
 * and, for a name beyond ASCII, an RFC 5987 filename* form of the same name.
 */
#include "impl/AttachmentDownload.h"

#include "impl/JsonResponse.h"

#include "HttpResponse.h"

#include <QFile>
#include <QMimeDatabase>
#include <QUrl>

namespace http_request_processor_impl {

namespace {

bool isControl(char32_t codePoint)
{
    // C0 controls below space, plus DEL and the C1 range up to 0x9f; contentDisposition drops
    // these from both filename forms.
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
}

// The characters of RFC 5987's attr-char beyond letters, digits and "-._~".
const QByteArray attrCharMarks = QByteArrayLiteral("!#$&+^`|");

} // namespace

AttachmentDownload::AttachmentDownload(const QString &filePath, const QString &fileName,
                                       qint64 fileSize)
    : m_filePath(filePath)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
{
}

void AttachmentDownload::sendTo(HttpResponse *response) const
{
    auto *file = new QFile(m_filePath);
    // The size is checked only after the open succeeds, so a file of another size gives 404 rather
    // than a short or different body. Nothing else owns the QFile yet, so it is deleted here.
    if (!file->open(QIODevice::ReadOnly) || file->size() != m_fileSize) {
        delete file;
        JsonResponse(404, QString()).sendTo(response);
        return;
    }
    // The type comes from the stored name's extension alone, not from the file's bytes; an unknown
    // extension gives QMimeDatabase's default, application/octet-stream.
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(m_fileName, QMimeDatabase::MatchExtension);
    HttpHeaders &headers = response->headers();
    headers.set(QStringLiteral("Content-Type"), mimeType.name());
    headers.set(QStringLiteral("Content-Disposition"), contentDisposition(m_fileName));
    headers.set(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=86400"));
    headers.set(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    headers.set(QStringLiteral("Content-Security-Policy"), QStringLiteral("sandbox"));
    response->setStatusCode(200);
    // From here the open file is left to the response; this method does not delete it.
    response->setMessageBody(file);
}

QString AttachmentDownload::contentDisposition(const QString &fileName)
{
    QString quoted;
    QList<char32_t> kept;
    bool isAscii = true;
    // The loop runs over UCS-4 code points, so a character outside the BMP counts once, not as a
    // UTF-16 surrogate pair. Example: "é.txt" gives filename="_.txt", and because isAscii turns
    // false it also gives filename*=UTF-8''%C3%A9.txt.
    for (char32_t codePoint : fileName.toUcs4()) {
        if (isControl(codePoint))
            continue;
        kept.append(codePoint);
        // Control characters are already skipped, so anything above '~' (0x7e) here is 0xa0 or
        // higher. Each such character becomes one "_" in the quoted form.
        if (codePoint > 0x7e) {
            isAscii = false;
            quoted.append(QLatin1Char('_'));
            continue;
        }
        if (codePoint == '"' || codePoint == '\\')
            quoted.append(QLatin1Char('\\'));
        quoted.append(QChar(char16_t(codePoint)));
    }
    QString disposition = QStringLiteral("inline; filename=\"%1\"").arg(quoted);
    if (!isAscii) {
        // kept is the name without its control characters, so filename* carries the same name that
        // the quoted form approximates.
        const QString name = QString::fromUcs4(kept.constData(), kept.size());
        disposition += QStringLiteral("; filename*=UTF-8''")
                     + QString::fromLatin1(QUrl::toPercentEncoding(name, attrCharMarks));
    }
    return disposition;
}

} // namespace http_request_processor_impl
