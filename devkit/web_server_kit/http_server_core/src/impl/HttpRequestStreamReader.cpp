#include "impl/HttpRequestStreamReader.h"

#include "HttpRequest.h"
#include "HttpRequestBuilder.h"
#include "MemoryBudgetAccount.h"
#include "impl/HttpHeaderBlockReader.h"
#include "impl/HttpLineReader.h"
#include "impl/MultipartBodyReader.h"
#include "impl/ReadProgress.h"

#include <QIODevice>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace http_server_core_impl {

struct HttpRequestStreamReader::RequestInProgress
{
    Stage stage = Stage::RequestLine;
    HttpRequestBuilder builder;
    HttpLineReader requestLine;
    HttpHeaderBlockReader headers;
    BodyKind bodyKind = BodyKind::Kept;
    // Bytes of a Content-Length body still to come.
    qint64 bodyLeft = 0;
    // The body's deadline runs.
    bool isBodyStarted = false;
    // What the body's buffer holds of the account.
    qint64 heldBytes = 0;
    QByteArray body;
    std::unique_ptr<MultipartBodyReader> multipart;
    // The request announced by bodyAhead, which its receiver owns.
    QPointer<HttpRequest> head;
};

namespace {

// The length every Content-Length header of the block agrees on, -1 when
// there is none. False when one is anything but decimal digits (a sign, a
// list) or two differ: the body's end would be in doubt.
bool declaredContentLength(const HttpHeaders &headers, qint64 *length)
{
    *length = -1;
    for (const HttpNameValuePair &header : headers.pairs()) {
        if (header.name().compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) != 0)
            continue;
        const QString digits = header.value().trimmed();
        bool isNumber = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const qint64 value = isNumber ? digits.toLongLong(&isNumber) : -1;
        if (!isNumber || (*length >= 0 && value != *length))
            return false;
        *length = value;
    }
    return true;
}

} // namespace

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice *socket, const HttpServerLimits &limits,
                                                 MemoryBudgetAccount *account, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_account(account)
    , m_request(std::make_unique<RequestInProgress>())
{
    connect(socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onReadyRead);
    connect(account, &MemoryBudgetAccount::memoryFreed, this,
            &HttpRequestStreamReader::scheduleParse);
    // Bytes that came before the reader would see no readyRead of their own.
    if (socket->bytesAvailable() > 0)
        scheduleParse();
}

HttpRequestStreamReader::~HttpRequestStreamReader() = default;

// Bytes that arrive while reading goes on bring their own readyRead; those
// that waited through a pause need a parse of their own, and so does a body
// that waited to start, even with no byte at hand: starting it draws its
// memory and sets its deadline, which a peer told to continue must not
// escape by sending nothing.
void HttpRequestStreamReader::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (!paused)
        scheduleParse();
}

void HttpRequestStreamReader::releaseBody()
{
    if (!m_isBodyHeld)
        return;
    m_isBodyHeld = false;
    if (isContinueExpected())
        emit continueExpected();
    scheduleParse();
}

bool HttpRequestStreamReader::isBetweenRequests() const
{
    return !m_isStopped && m_request->stage == Stage::RequestLine
        && m_request->requestLine.isEmpty();
}

void HttpRequestStreamReader::onReadyRead()
{
    parse();
}

void HttpRequestStreamReader::scheduleParse()
{
    if (m_isParseScheduled)
        return;
    m_isParseScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isParseScheduled = false;
        parse();
    });
}

void HttpRequestStreamReader::parse()
{
    while (!m_isStopped && !m_isPaused && !m_isBodyHeld) {
        const Stage stage = m_request->stage;
        ReadProgress progress = ReadProgress::waiting();
        switch (stage) {
        case Stage::RequestLine:
            progress = readRequestLine();
            break;
        case Stage::Headers:
            progress = readHeaders();
            break;
        case Stage::Body:
            progress = readBody();
            break;
        }
        if (progress.state == ReadProgress::Failed)
            return fail(progress.statusCode);
        if (progress.state == ReadProgress::Waiting)
            return;
        if (stage == Stage::Body)
            return completeRequest();
    }
}

ReadProgress HttpRequestStreamReader::readRequestLine()
{
    HttpLineReader &line = m_request->requestLine;
    const bool wasBetweenRequests = line.isEmpty();
    const ReadProgress progress
        = line.read(m_socket, HttpServerLimits::maxLineSize, ReadProgress::UriTooLong);
    if (wasBetweenRequests && !line.isEmpty())
        emit requestStarted();
    if (progress.state != ReadProgress::Complete)
        return progress;

    // Method, target and version, separated by single spaces.
    const QByteArrayView content = line.content();
    const qsizetype first = content.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : content.indexOf(' ', first + 1);
    HttpMethod method;
    if (second < 0 || content.indexOf(' ', second + 1) >= 0
        || !parseHttpMethod(QString::fromUtf8(content.first(first)), &method))
        return ReadProgress::failed(ReadProgress::BadRequest);
    HttpRequestBuilder &builder = m_request->builder;
    builder.setMethod(method);
    builder.setUri(QString::fromUtf8(content.sliced(first + 1, second - first - 1)));
    builder.setVersion(QString::fromUtf8(content.sliced(second + 1)));
    m_request->stage = Stage::Headers;
    return ReadProgress::complete();
}

ReadProgress HttpRequestStreamReader::readHeaders()
{
    const ReadProgress progress = m_request->headers.read(m_socket);
    if (progress.state != ReadProgress::Complete)
        return progress;
    m_request->builder.setHeaders(m_request->headers.headers());
    emit headReceived();
    const ReadProgress body = startBody();
    if (body.state == ReadProgress::Failed)
        return body;
    m_request->stage = Stage::Body;
    if (m_request->multipart || m_request->bodyLeft > 0) {
        m_isBodyHeld = true;
        m_request->head = m_request->builder.build(m_socket);
        emit bodyAhead(m_request->head);
    }
    return ReadProgress::complete();
}

bool HttpRequestStreamReader::isContinueExpected() const
{
    const bool isBodyComing = m_request->multipart || m_request->bodyLeft > 0;
    return isBodyComing
        && m_request->builder.headers().hasToken(QStringLiteral("Expect"),
                                                 QStringLiteral("100-continue"));
}

ReadProgress HttpRequestStreamReader::startBody()
{
    const HttpHeaders &headers = m_request->builder.headers();
    if (headers.contains(QStringLiteral("Transfer-Encoding")))
        return ReadProgress::failed(ReadProgress::NotImplemented);
    qint64 length = -1;
    if (!declaredContentLength(headers, &length))
        return ReadProgress::failed(ReadProgress::BadRequest);
    // Read and dropped: never taken for the start of the next request.
    if (!httpMethodTakesBody(m_request->builder.method()))
        return expectBody(BodyKind::Dropped, qMax(length, 0));

    const QByteArray boundary = headers.multipartFormDataBoundary();
    if (!boundary.isEmpty()) {
        if (length > m_limits.maxMultipartBodySize)
            return ReadProgress::failed(ReadProgress::ContentTooLarge);
        m_request->bodyKind = BodyKind::Multipart;
        m_request->multipart = std::make_unique<MultipartBodyReader>(boundary, m_limits, length);
        return ReadProgress::complete();
    }
    if (length < 0 && !headers.contentType().isEmpty())
        return ReadProgress::failed(ReadProgress::LengthRequired);
    return expectBody(BodyKind::Kept, qMax(length, 0));
}

ReadProgress HttpRequestStreamReader::expectBody(BodyKind kind, qint64 length)
{
    if (length > m_limits.maxBodySize)
        return ReadProgress::failed(ReadProgress::ContentTooLarge);
    m_request->bodyKind = kind;
    m_request->bodyLeft = length;
    return ReadProgress::complete();
}

void HttpRequestStreamReader::startReadingBody()
{
    RequestInProgress &request = *m_request;
    request.isBodyStarted = true;
    if (request.multipart)
        emit bodyStarted(-1);
    else if (request.bodyLeft > 0)
        emit bodyStarted(request.bodyLeft);
}

ReadProgress HttpRequestStreamReader::readBody()
{
    RequestInProgress &request = *m_request;
    if (!request.isBodyStarted)
        startReadingBody();
    const qint64 available = m_socket->bytesAvailable();
    const ReadProgress progress = readBodyBytes();
    const qint64 taken = available - m_socket->bytesAvailable();
    if (taken > 0)
        emit bodyBytesArrived(taken);
    return progress;
}

ReadProgress HttpRequestStreamReader::readBodyBytes()
{
    RequestInProgress &request = *m_request;
    if (request.bodyKind == BodyKind::Multipart)
        return request.multipart->read(m_socket);
    qint64 count = qMin(request.bodyLeft, m_socket->bytesAvailable());
    if (count > 0 && request.bodyKind == BodyKind::Kept) {
        count = roomForBody(count);
        if (count == 0)
            return ReadProgress::waiting();
        const qsizetype kept = request.body.size();
        request.body.resize(kept + count);
        const qint64 taken = qMax<qint64>(m_socket->read(request.body.data() + kept, count), 0);
        request.body.resize(kept + taken);
        request.bodyLeft -= taken;
    } else if (count > 0) {
        request.bodyLeft -= qMax<qint64>(m_socket->skip(count), 0);
    }
    return request.bodyLeft == 0 ? ReadProgress::complete() : ReadProgress::waiting();
}

// The body grows with the bytes that came, never with the length announced:
// its buffer at most doubles at each step, so that a large body is copied a
// few times only, and the account holds the buffer as it is. When the budget
// grants less, the body takes what fits and the rest waits in the socket.
qint64 HttpRequestStreamReader::roomForBody(qint64 count)
{
    RequestInProgress &request = *m_request;
    const qint64 size = request.body.size();
    if (size + count > request.heldBytes) {
        const qint64 whole = size + request.bodyLeft;
        const qint64 wanted = qMin(whole, qMax(size + count, 2 * request.heldBytes));
        request.heldBytes += m_account->drawUpTo(1, wanted - request.heldBytes);
        request.body.reserve(request.heldBytes);
    }
    return qMin(count, request.heldBytes - size);
}

void HttpRequestStreamReader::completeRequest()
{
    HttpRequestBuilder &builder = m_request->builder;
    builder.setBody(m_request->body);
    if (m_request->multipart)
        builder.setMultipartFormData(m_request->multipart->takeFormData());
    HttpRequest *request = m_request->head ? m_request->head.data() : builder.build(m_socket);
    if (m_request->head)
        builder.completeBody(request);
    const qint64 heldBytes = m_request->heldBytes;
    m_request = std::make_unique<RequestInProgress>();
    if (m_socket->bytesAvailable() > 0)
        scheduleParse();
    emit httpRequestReady(request, heldBytes);
}

void HttpRequestStreamReader::stop()
{
    if (m_isStopped)
        return;
    m_isStopped = true;
    // Drops the request in progress with its parts, whose files go too.
    m_account->giveBack(m_request->heldBytes);
    m_request = std::make_unique<RequestInProgress>();
}

void HttpRequestStreamReader::fail(int statusCode)
{
    stop();
    emit failed(statusCode);
}

} // namespace http_server_core_impl

#include "moc_HttpRequestStreamReader.cpp"
