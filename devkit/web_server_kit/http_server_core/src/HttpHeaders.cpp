#include "HttpHeaders.h"

#include <QStringView>

#include <algorithm>

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Header names compare by their full Unicode lower case, without trimming:
// a name received with a trailing blank stays a different name. For ASCII,
// nearly every name, a case-insensitive comparison says the same without
// making lower-case copies.
bool isSameName(const QString &name, const HttpNameValuePair &pair)
{
    if (isAscii(name) && isAscii(pair.name()))
        return name.compare(pair.name(), Qt::CaseInsensitive) == 0;
    return name.toLower() == pair.name().toLower();
}

} // namespace

QString HttpHeaders::value(const QString &name) const
{
    for (const HttpNameValuePair &pair : m_pairs) {
        if (isSameName(name, pair))
            return pair.value();
    }
    return {};
}

bool HttpHeaders::contains(const QString &name) const
{
    return std::any_of(m_pairs.cbegin(), m_pairs.cend(),
                       [&](const HttpNameValuePair &pair) { return isSameName(name, pair); });
}

void HttpHeaders::set(const QString &name, const QString &value)
{
    remove(name);
    add(name, value);
}

void HttpHeaders::add(const QString &name, const QString &value)
{
    m_pairs.append(HttpNameValuePair(name, value));
}

void HttpHeaders::remove(const QString &name)
{
    m_pairs.removeIf([&](const HttpNameValuePair &pair) { return isSameName(name, pair); });
}

qint64 HttpHeaders::contentLength() const
{
    const QString text = value(QStringLiteral("Content-Length"));
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const qint64 length = text.toLongLong(&ok, 10);
    return ok ? length : -1;
}

QByteArray HttpHeaders::multipartFormDataBoundary() const
{
    const QString type = contentType();
    if (!type.startsWith(QLatin1String("multipart/form-data;"), Qt::CaseInsensitive))
        return {};
    const qsizetype equalsSign = type.indexOf(QLatin1Char('='));
    if (equalsSign < 0)
        return {};
    const QByteArray boundary = type.sliced(equalsSign + 1).toLatin1();
    // A form announced with an empty boundary is still a form (a broken one
    // the reader rejects), not a plain body.
    return boundary.isNull() ? QByteArray("") : boundary;
}

bool HttpHeaders::hasToken(const QString &name, const QString &token) const
{
    for (const HttpNameValuePair &pair : m_pairs) {
        if (!isSameName(name, pair))
            continue;
        for (const QStringView piece : QStringView(pair.value()).split(u',')) {
            if (piece.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QByteArray HttpHeaders::toByteArray() const
{
    QByteArray block;
    block.reserve(m_pairs.size() * 64);
    for (const HttpNameValuePair &pair : m_pairs)
        block.append(pair.name().toUtf8()).append(": ").append(pair.value().toUtf8()).append("\r\n");
    return block;
}
