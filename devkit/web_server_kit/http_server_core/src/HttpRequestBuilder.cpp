#include "HttpRequestBuilder.h"

#include "HttpRequest.h"

#include <QStringList>

namespace {

// The target up to its first '?'.
QString pathOf(const QString &uri)
{
    const qsizetype questionMark = uri.indexOf(u'?');
    return questionMark < 0 ? uri : uri.first(questionMark);
}

// Latin-1, so that only percent-encoded UTF-8 survives; a raw non-ASCII
// character does not.
QString decodeQueryHalf(const QString &half)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(half.toLatin1())).trimmed();
}

// Only the piece between the first and a second '?' counts; '+' becomes a
// space before decoding, so "%2B" still gives a plus sign. A piece without
// exactly one '=' is no item.
HttpNameValuePairs queryItemsOf(const QString &uri)
{
    const QStringList pieces = uri.split(u'?');
    if (pieces.size() < 2)
        return {};
    QString query = pieces.at(1);
    query.replace(u'+', u' ');
    HttpNameValuePairs items;
    for (const QString &item : query.split(u'&')) {
        const QStringList halves = item.split(u'=');
        if (halves.size() == 2)
            items.append(HttpNameValuePair(decodeQueryHalf(halves.at(0)),
                                           decodeQueryHalf(halves.at(1))));
    }
    return items;
}

// Only the first Cookie header counts; a piece without exactly one '=' (a
// value holding '=' among them) is no cookie. Nothing is decoded.
HttpCookies cookiesOf(const HttpHeaders &headers)
{
    HttpCookies cookies;
    for (const QString &piece : headers.cookie().split(u';', Qt::SkipEmptyParts)) {
        const QStringList halves = piece.split(u'=');
        if (halves.size() == 2)
            cookies.append(HttpCookie(halves.at(0).trimmed(), halves.at(1).trimmed()));
    }
    return cookies;
}

} // namespace

bool HttpRequestBuilder::isKeepAliveRequested() const
{
    if (m_version == QLatin1String("HTTP/1.0"))
        return m_headers.hasToken(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
    return !m_headers.hasToken(QStringLiteral("Connection"), QStringLiteral("close"));
}

HttpRequest *HttpRequestBuilder::build(QIODevice *device) const
{
    auto *request = new HttpRequest(device, *this);
    request->m_cookies = cookiesOf(m_headers);
    request->m_queryItems = queryItemsOf(m_uri);
    request->m_path = pathOf(m_uri);
    return request;
}

void HttpRequestBuilder::completeBody(HttpRequest *request) const
{
    request->m_body = m_body;
    request->m_multipartFormData = m_multipartFormData;
}
