/*
 * Turns the multipart parts of a share-files request into its message text and its uploaded files.
 * The first JSON part that is not a file is read and parsed for "content". After that, every part
 * is walked again to collect the file parts, each with a checked SHA-1 header, up to the file
 * limit. Every failure goes through *error, and parse tests error->isOk() after each step, so
 * *error must hold a 200 answer on entry.
 */
#include "impl/ShareFilesForm.h"

#include "impl/JsonResponse.h"

#include "WebFaceLimits.h"

#include "HttpMultipartPart.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace http_request_processor_impl {

namespace {

// The quoted form keeps blanks and semicolons that the bare form cannot hold.
QString fileNameOf(const HttpMultipartPart &part)
{
    // "filename=\"a b.txt\"" fills capture 1 with "a b.txt", and "filename=a.txt; x" fills capture
    // 2 with "a.txt"; "filename=\"\"" leaves both empty, so the part is not a file.
    static const QRegularExpression pattern(QStringLiteral(R"re(filename\s*=\s*(?:"([^"]*)"|([^;\s]+)))re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(part.headers().contentDisposition());
    if (!match.hasMatch())
        return QString();
    const QString quoted = match.captured(1);
    return quoted.isEmpty() ? match.captured(2) : quoted;
}

bool isFilePart(const HttpMultipartPart &part)
{
    // A named part without a body is neither a file nor the message.
    return part.hasBody() && !fileNameOf(part).isEmpty();
}

const HttpMultipartPart *findMessagePart(const QList<HttpMultipartPart> &parts)
{
    for (const HttpMultipartPart &part : parts) {
        // Trimming and a case-insensitive prefix let "application/json; charset=utf-8" match.
        const QString contentType = part.headers().contentType().trimmed();
        if (part.hasBody() && !isFilePart(part)
            && contentType.startsWith(QLatin1String("application/json"), Qt::CaseInsensitive))
            return &part;
    }
    return nullptr;
}

// A "content" that is missing or not a string gives an empty message. The
// part is read into memory: it may be no larger than a JSON body.
QString messageTextOf(const HttpMultipartPart &part, JsonResponse *error)
{
    // The size is checked before the file is opened, so an oversized part is never read into
    // memory.
    if (part.body()->size() > WebFaceLimits::maxJsonBodySize) {
        *error = JsonResponse::badRequest(QStringLiteral("Text message part too large"));
        return QString();
    }
    QFile body(part.body()->fileName());
    if (!body.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "Cannot read a form part:" << body.errorString();
        *error = JsonResponse::internalServerError(QStringLiteral("Attachment data read error"));
        return QString();
    }
    const QByteArray bytes = body.readAll();
    if (bytes.isEmpty()) {
        *error = JsonResponse::badRequest(QStringLiteral("Empty text message part"));
        return QString();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = JsonResponse(parseError);
        return QString();
    }
    // A document that is not an object, such as an array, also gives an empty text.
    return document.object().value(QStringLiteral("content")).toString();
}

bool isSha1Hex(const QString &text)
{
    // Anchored, so only exactly 40 digits pass; 39 or 41 fail.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    return pattern.match(text).hasMatch();
}

UploadedFile uploadedFileOf(const HttpMultipartPart &part, JsonResponse *error)
{
    const QString fileName = fileNameOf(part);
    // Trimmed, so blanks around the digits are accepted.
    const QString checksum = part.headers().value(QStringLiteral("Content-SHA1")).trimmed();
    if (checksum.isEmpty()) {
        *error = JsonResponse::badRequest(QStringLiteral("Attachment hash required: ") + fileName);
        return UploadedFile();
    }
    if (!isSha1Hex(checksum)) {
        *error = JsonResponse::badRequest(QStringLiteral("Attachment hash must be 40 hex digits: ")
                                          + fileName);
        return UploadedFile();
    }
    // The 40 hex digits become the 20 raw bytes of the digest.
    return UploadedFile{fileName, QByteArray::fromHex(checksum.toLatin1()), part.bodyOwner()};
}

} // namespace

ShareFilesForm ShareFilesForm::parse(const QList<HttpMultipartPart> &parts, JsonResponse *error)
{
    if (parts.isEmpty()) {
        *error = JsonResponse::badRequest(QStringLiteral("Empty request body"));
        return ShareFilesForm();
    }
    const HttpMultipartPart *messagePart = findMessagePart(parts);
    if (!messagePart) {
        *error = JsonResponse::badRequest(QStringLiteral("Message part not found"));
        return ShareFilesForm();
    }
    ShareFilesForm form;
    // On failure, messageTextOf has already set *error.
    form.text = messageTextOf(*messagePart, error);
    if (!error->isOk())
        return ShareFilesForm();
    // Walks all the parts again; the message part is not a file part, so it is skipped.
    for (const HttpMultipartPart &part : parts) {
        if (!isFilePart(part))
            continue;
        // Checked before each append, so exactly maxSharedFiles files pass and the next file part
        // fails.
        if (form.files.size() == WebFaceLimits::maxSharedFiles) {
            *error = JsonResponse::badRequest(
                QStringLiteral("Too many files (at most %1)").arg(WebFaceLimits::maxSharedFiles));
            return ShareFilesForm();
        }
        // A failed file is appended but then thrown away, because the empty form is returned.
        form.files.append(uploadedFileOf(part, error));
        if (!error->isOk())
            return ShareFilesForm();
    }
    return form;
}

} // namespace http_request_processor_impl
