/*
 * Builds the framing of one response in its constructor. The framing headers the response carries
 * are dropped, and frameBody picks the stretch of an open body device and the status that goes
 * with it. Content-Length and Connection are then set from that and from the request, and the head
 * is rendered last from the response as it then stands. The accessors only return what the
 * constructor stored. A header holding CR, LF or NUL stays in the response and is only left out of
 * the rendered head.
 */
#include "impl/ResponseFraming.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "impl/ByteRange.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>

namespace http_server_core_impl {

namespace {

// A CR or LF would end the line and start a header (or a body) of the
// value's choosing; a NUL is refused by many peers.
bool holdsLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

// An If-Range that is a date cannot be checked (no Last-Modified is sent),
// and one without a matching ETag names another version of the body.
bool rangeMayApply(const HttpHeaders &requestHeaders, const HttpHeaders &responseHeaders)
{
    if (!requestHeaders.contains(QStringLiteral("Range")))
        return false;
    const QString ifRange = requestHeaders.value(QStringLiteral("If-Range"));
    // A missing If-Range is null, while one sent empty is not null and so falls through to the
    // ETag comparison, where it never matches. For example, If-Range "v2" against ETag "v1" sends
    // the whole body with 200.
    if (ifRange.isNull())
        return true;
    const QString eTag = responseHeaders.value(QStringLiteral("ETag"));
    return !eTag.isEmpty() && ifRange == eTag;
}

bool isWritable(const HttpNameValuePair &pair)
{
    return !holdsLineBreakOrNul(pair.name()) && !holdsLineBreakOrNul(pair.value());
}

// Nearly always every header is writable, and the list is used as it is.
QByteArray renderHead(const HttpResponse &response)
{
    const HttpHeaders &headers = response.headers();
    const auto head = [&response](const HttpHeaders &written) {
        return response.statusLine() + "\r\n" + written.toByteArray() + "\r\n";
    };
    // The common case needs no second list: the response's own headers are rendered.
    if (std::all_of(headers.pairs().cbegin(), headers.pairs().cend(), isWritable))
        return head(headers);
    HttpHeaders written;
    for (const HttpNameValuePair &pair : headers.pairs()) {
        if (isWritable(pair))
            written.add(pair.name(), pair.value());
        else
            qCritical() << "Response header left out for a CR, LF or NUL:" << pair.name();
    }
    return head(written);
}

} // namespace

ResponseFraming::ResponseFraming(HttpRequestContext *context)
{
    const HttpRequest &request = *context->request();
    HttpResponse &response = *context->response();
    HttpHeaders &headers = response.headers();
    // Dropped first so that values the application set never go out beside the computed ones;
    // Accept-Ranges comes back only for an octet-stream body.
    for (const char *name :
         {"Content-Length", "Transfer-Encoding", "Content-Range", "Accept-Ranges"})
        headers.remove(QLatin1String(name));
    QIODevice *device = response.messageBody();
    // With no device, or a closed one, m_bodyLength stays 0, so the answer says Content-Length: 0
    // and carries no body.
    if (device && device->isOpen())
        frameBody(request, response, device);
    headers.set(QStringLiteral("Content-Length"), QString::number(m_bodyLength));

    // The response's "close" token may come from the application or from the handler's refusals;
    // the header is then overwritten with the decision itself.
    m_keepAlive = request.isKeepAliveRequested()
        && !headers.hasToken(QStringLiteral("Connection"), QStringLiteral("close"));
    headers.set(QStringLiteral("Connection"),
                m_keepAlive ? QStringLiteral("keep-alive") : QStringLiteral("close"));
    // Rendered last, so the head carries the 206 or 416 set by frameBody and the final Connection.
    m_head = renderHead(response);
}

void ResponseFraming::frameBody(const HttpRequest &request, HttpResponse &response,
                                QIODevice *device)
{
    HttpHeaders &headers = response.headers();
    // Only a 200 answer is ever narrowed; any other status keeps its whole body.
    const bool rangeApplies
        = response.statusCode().value() == 200 && rangeMayApply(request.headers(), headers);
    const ByteRange range = ByteRange::select(
        rangeApplies ? request.headers().value(QStringLiteral("Range")) : QString(),
        device->size());
    if (range.selection() == ByteRange::Selection::Part)
        response.setStatusCode(206);
    else if (range.selection() == ByteRange::Selection::Unsatisfiable)
        response.setStatusCode(416);
    if (range.selection() != ByteRange::Selection::WholeBody)
        headers.set(QStringLiteral("Content-Range"), range.contentRange());
    if (headers.contentType() == QLatin1String("application/octet-stream"))
        headers.set(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    m_bodyFirst = range.first();
    m_bodyLength = range.length();
    // HEAD keeps the Content-Length of the body it would have had but gets no device to write.
    if (request.method() != HttpMethod::Head && m_bodyLength > 0)
        m_body = device;
}

} // namespace http_server_core_impl
