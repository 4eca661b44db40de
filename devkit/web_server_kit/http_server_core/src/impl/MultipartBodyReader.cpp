/*
 * Parses a multipart form body as a stage machine that read drives: the first boundary line, then
 * each part's header block, then its data scanned for the next delimiter, until the close
 * delimiter. Part data is peeked into a window and scanned for delimiters, which can only start at
 * a CR. Only bytes settled as data are skipped from the device and handed to the part file writer.
 * A whole delimiter is skipped and finishes the part. Every byte taken passes count against the
 * body limit, and data bytes also pass the storage grant before they are written.
 */
#include "impl/MultipartBodyReader.h"

#include "HttpServerLimits.h"
#include "impl/UnbufferedTemporaryFile.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace http_server_core_impl {

namespace {

// After a delimiter, CR LF means another part follows and "--" CR LF ends the body.
const QByteArray nextPartSuffix = QByteArrayLiteral("\r\n");
const QByteArray closeSuffix = QByteArrayLiteral("--\r\n");

// The Content-Disposition parameters: pieces between ';' with exactly one
// '=', names and values trimmed, values without their double quotes. The
// "form-data" token and a value holding '=' give nothing.
HttpNameValuePairs dispositionParameters(const QString &disposition)
{
    HttpNameValuePairs parameters;
    for (const QString &piece : disposition.split(u';')) {
        const QStringList halves = piece.split(u'=');
        if (halves.size() == 2)
            parameters.append(
                HttpNameValuePair(halves.at(0).trimmed(), halves.at(1).trimmed().remove(u'"')));
    }
    return parameters;
}

// Whether the bytes agree with the pattern as far as both go.
bool agrees(QByteArrayView bytes, QByteArrayView pattern)
{
    // Only the common prefix is compared, so a short view agrees if it is a prefix of the pattern.
    // For example, "\r\n-" agrees with "\r\n--b".
    const qsizetype common = qMin(bytes.size(), pattern.size());
    return std::equal(pattern.begin(), pattern.begin() + common, bytes.begin());
}

} // namespace

MultipartBodyReader::MultipartBodyReader(const QByteArray &boundary, const HttpServerLimits &limits,
                                         qint64 declaredSize)
    : m_boundary(boundary)
    , m_delimiter("\r\n--" + boundary)
    , m_maxBodySize(limits.maxMultipartBodySize)
    , m_maxParts(limits.maxMultipartParts)
    , m_hasStorageRoomFor(limits.hasStorageRoomFor)
    , m_declaredSize(declaredSize)
    , m_partFiles(limits.temporaryDirectory)
{
    m_formData.setBoundary(QString::fromUtf8(boundary));
}

MultipartBodyReader::~MultipartBodyReader() = default;

ReadProgress MultipartBodyReader::read(QIODevice *device)
{
    // A stage that completes has already set the next stage, so the loop goes on with the bytes
    // still in the device. It returns only on waiting, on failure, or once Done is reached.
    for (;;) {
        ReadProgress progress = ReadProgress::complete();
        switch (m_stage) {
        case Stage::FirstLine:
            progress = readFirstLine(device);
            break;
        case Stage::PartHeaders:
            progress = readPartHeaders(device);
            break;
        case Stage::PartData:
            progress = readPartData(device);
            break;
        case Stage::Done:
            break;
        }
        if (m_stage == Stage::Done || progress.state != ReadProgress::Complete)
            return progress;
    }
}

ReadProgress MultipartBodyReader::readFirstLine(QIODevice *device)
{
    // A CR inside the boundary would let delimiter candidates overlap, and
    // the data scan would no longer be linear.
    if (m_boundary.contains('\r'))
        return ReadProgress::failed(ReadProgress::BadRequest);
    // The expected line is the delimiter without its leading CR LF. With boundary "abc" that is
    // "--abc" (5 bytes), and the line limit is 7, leaving room for the CR LF.
    const QByteArrayView expected = QByteArrayView(m_delimiter).sliced(2);
    const ReadProgress line
        = m_firstLine.read(device, expected.size() + 2, ReadProgress::BadRequest);
    if (line.state != ReadProgress::Complete)
        return line;
    // The first line's bytes count toward the body limit like every later byte.
    if (!count(m_firstLine.size()))
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    if (m_firstLine.content() != expected)
        return ReadProgress::failed(ReadProgress::BadRequest);
    // The first part goes through the same part-count check as every later one.
    return startPart();
}

ReadProgress MultipartBodyReader::readPartHeaders(QIODevice *device)
{
    const ReadProgress headers = m_partHeaders.read(device);
    if (headers.state != ReadProgress::Complete)
        return headers;
    if (!count(m_partHeaders.size()))
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    // Each part's file is created only once its header block is complete.
    if (!m_partFiles.startFile()) {
        qCritical().noquote() << "Cannot create a temporary file for a form part:"
                              << m_partFiles.errorString();
        return ReadProgress::failed(ReadProgress::InternalServerError);
    }
    m_stage = Stage::PartData;
    return ReadProgress::complete();
}

ReadProgress MultipartBodyReader::readPartData(QIODevice *device)
{
    for (;;) {
        // The window is resized only when more bytes are available than it holds. Example: empty,
        // with 100 available, it becomes 100; with 300 available later, it becomes max(200, 300) =
        // 300. It never grows past windowSize.
        const qint64 available = device->bytesAvailable();
        const qsizetype wanted = qMin(available, qint64(windowSize));
        // The window grows with the bytes that came, up to its size exactly
        // (reserve allocates no more than asked).
        if (m_window.size() < wanted) {
            const qsizetype size = qMin(windowSize, qMax(2 * m_window.size(), wanted));
            m_window.reserve(size);
            m_window.resize(size);
        }
        // peek leaves the bytes in the device; they leave it only through skip in takeData or
        // takeDelimiter.
        const qint64 seen = available > 0 ? device->peek(m_window.data(), wanted) : 0;
        if (seen < 0)
            return ReadProgress::failed(ReadProgress::BadRequest);
        if (seen == 0)
            return ReadProgress::waiting();
        // Only a CR can start a delimiter; everything before the first one
        // that does is data, taken as one block.
        const QByteArrayView window(m_window.constData(), seen);
        qsizetype end = 0;
        Delimiter delimiter = Delimiter::None;
        // A CR that does not start a delimiter is data, so the scan resumes one byte after it. The
        // loop ends at the first CR whose bytes are a delimiter or may become one.
        while (delimiter == Delimiter::None && end < seen) {
            const void *cr = std::memchr(window.data() + end, '\r', size_t(seen - end));
            if (!cr) {
                end = seen;
                break;
            }
            end = static_cast<const char *>(cr) - window.data();
            delimiter = delimiterAt(window.sliced(end));
            if (delimiter == Delimiter::None)
                ++end;
        }
        // Everything before the delimiter's CR, or the whole window when none was found, is
        // written and skipped before the delimiter is handled.
        const ReadProgress data = takeData(device, window.data(), end);
        if (data.state == ReadProgress::Failed)
            return data;
        if (delimiter == Delimiter::NextPart || delimiter == Delimiter::Close)
            return takeDelimiter(device, delimiter);
        // A delimiter cut off by the window's end is looked at again from
        // its CR; one cut off by the bytes received so far waits for more.
        if (delimiter == Delimiter::Incomplete && (seen == available || end == 0))
            return ReadProgress::waiting();
    }
}

MultipartBodyReader::Delimiter MultipartBodyReader::delimiterAt(QByteArrayView bytes) const
{
    // Example with boundary "b" (delimiter "\r\n--b"). The bytes "\r\n--b\r" are Incomplete,
    // "\r\n--bX" are None and so stay data, "\r\n--b\r\n" are NextPart, and "\r\n--b--\r\n" are
    // Close.
    if (!agrees(bytes, m_delimiter))
        return Delimiter::None;
    if (bytes.size() < m_delimiter.size())
        return Delimiter::Incomplete;
    const QByteArrayView after = bytes.sliced(m_delimiter.size());
    if (after.startsWith(nextPartSuffix))
        return Delimiter::NextPart;
    if (after.startsWith(closeSuffix))
        return Delimiter::Close;
    return agrees(after, nextPartSuffix) || agrees(after, closeSuffix) ? Delimiter::Incomplete
                                                                       : Delimiter::None;
}

ReadProgress MultipartBodyReader::takeData(QIODevice *device, const char *data, qsizetype size)
{
    // The check order keeps a refused byte in the device: the body limit, then disk room, then the
    // file write, and only then the skip.
    if (size == 0)
        return ReadProgress::complete();
    if (!count(size))
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    if (!hasStorageRoomFor(size))
        return ReadProgress::failed(ReadProgress::InsufficientStorage);
    if (!m_partFiles.write(data, size))
        return partFileFailure();
    // Skipping fewer bytes than were peeked means the device no longer holds what was scanned.
    return device->skip(size) == size ? ReadProgress::complete()
                                      : ReadProgress::failed(ReadProgress::BadRequest);
}

ReadProgress MultipartBodyReader::takeDelimiter(QIODevice *device, Delimiter delimiter)
{
    // With boundary "b", this is 5 + 2 = 7 bytes before a next part and 5 + 4 = 9 before the
    // close.
    const qsizetype size = m_delimiter.size()
        + (delimiter == Delimiter::Close ? closeSuffix : nextPartSuffix).size();
    if (!count(size))
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    if (device->skip(size) != size)
        return ReadProgress::failed(ReadProgress::BadRequest);
    // The part is finished only after its delimiter has left the device, so it gets only the data
    // bytes.
    const ReadProgress part = finishPart();
    if (part.state == ReadProgress::Failed)
        return part;
    if (delimiter == Delimiter::Close) {
        m_stage = Stage::Done;
        return ReadProgress::complete();
    }
    return startPart();
}

ReadProgress MultipartBodyReader::startPart()
{
    // The count is of finished parts. With maxMultipartParts 2, starting a third part fails.
    if (m_formData.parts().size() >= m_maxParts)
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    // A fresh header reader keeps the previous part's headers and state from carrying over.
    m_partHeaders = HttpHeaderBlockReader();
    m_stage = Stage::PartHeaders;
    return ReadProgress::complete();
}

ReadProgress MultipartBodyReader::partFileFailure() const
{
    qCritical().noquote() << "Cannot write a form part to a temporary file:"
                          << m_partFiles.errorString();
    return ReadProgress::failed(m_partFiles.isDiskFull() ? ReadProgress::InsufficientStorage
                                                         : ReadProgress::InternalServerError);
}

ReadProgress MultipartBodyReader::finishPart()
{
    HttpMultipartPart part;
    part.setHeaders(m_partHeaders.headers());
    part.setDispositionParameters(
        dispositionParameters(m_partHeaders.headers().contentDisposition()));
    // takeFile flushes what the writer still buffers; null means that write, or an earlier one,
    // failed.
    std::unique_ptr<UnbufferedTemporaryFile> file = m_partFiles.takeFile();
    if (!file)
        return partFileFailure();
    part.setBody(std::move(file));
    m_formData.appendPart(part);
    return ReadProgress::complete();
}

bool MultipartBodyReader::count(qint64 bytes)
{
    // The total runs over the first line, headers, data and delimiters of all parts. Once it is
    // past the limit, every later call also fails.
    m_bodySize += bytes;
    return m_bodySize <= m_maxBodySize;
}

// Asking the disk for every piece would cost a file system query per few
// kilobytes; a grant well ahead of the data asks once per many megabytes,
// though never for more than a declared body still holds.
bool MultipartBodyReader::hasStorageRoomFor(qint64 bytes)
{
    const qint64 dataSize = m_dataSize + bytes;
    // Without a storage callback, every amount is granted.
    if (dataSize > m_storageGrantedUpTo && m_hasStorageRoomFor) {
        // Example with a declared size of 1000, 300 bytes counted so far (these 100 included) and
        // a request for 100. The grant is max(100, min(100 + storageGrantBytes, 1000 − 300 +
        // 100)), so it never passes the 800 bytes the body can still bring.
        qint64 grant = bytes + HttpServerLimits::storageGrantBytes;
        if (m_declaredSize >= 0)
            grant = qMax(bytes, qMin(grant, m_declaredSize - m_bodySize + bytes));
        if (!m_hasStorageRoomFor(grant)) {
            qWarning() << "Form upload refused: the disk has no room for" << grant << "bytes more";
            return false;
        }
        // The grant is measured from the data size before these bytes, so it covers them and the
        // bytes after them up to the grant.
        m_storageGrantedUpTo = m_dataSize + grant;
    }
    m_dataSize = dataSize;
    return true;
}

} // namespace http_server_core_impl
