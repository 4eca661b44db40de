#pragma once

#include "HttpNameValuePair.h"

#include <QByteArray>
#include <QList>

// A header block in arrival or insertion order, duplicate names kept. Names
// keep the case they came with; every lookup lower-cases both sides and
// trims nothing, so "Content-Type " (with its space) is another name.
class HttpHeaders
{
public:
    const QList<HttpNameValuePair> &pairs() const { return m_pairs; }
    bool isEmpty() const { return m_pairs.isEmpty(); }

    // The first value of that name; a null QString when there is none.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    // Removes every pair of that name, then appends one.
    void set(const QString &name, const QString &value);
    // Appends, keeping earlier pairs of the same name.
    void add(const QString &name, const QString &value);
    void remove(const QString &name);

    QString connection() const { return value(QStringLiteral("Connection")); }
    QString contentDisposition() const { return value(QStringLiteral("Content-Disposition")); }
    QString contentType() const { return value(QStringLiteral("Content-Type")); }
    QString cookie() const { return value(QStringLiteral("Cookie")); }
    // The first Content-Length as a base-10 64-bit number; -1 when missing
    // or not a number. A negative number is returned as it is.
    qint64 contentLength() const;
    // What follows the first '=' of a Content-Type that begins, in any case,
    // with "multipart/form-data;", as Latin-1, quotes and later parameters
    // included; null when there is no such Content-Type or no '='. A value
    // that ends at the '=' gives an empty, non-null boundary.
    QByteArray multipartFormDataBoundary() const;
    bool isMultipartFormData() const { return !multipartFormDataBoundary().isNull(); }

    // Whether a comma-separated header (Connection, Expect, ...) holds the
    // token, compared ignoring case and surrounding blanks, in any of its
    // lines.
    bool hasToken(const QString &name, const QString &token) const;

    // "name: value\r\n" per pair in list order, UTF-8; no final empty line.
    QByteArray toByteArray() const;

private:
    QList<HttpNameValuePair> m_pairs;
};
