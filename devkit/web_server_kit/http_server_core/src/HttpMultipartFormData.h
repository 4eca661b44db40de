/*
 * A plain container that a reader fills with setBoundary and appendPart, keeping the parts in the
 * order they were appended.
 */
#pragma once

#include "HttpMultipartPart.h"

#include <QList>
#include <QString>

// The parts of a multipart/form-data body in arrival order.
class HttpMultipartFormData
{
public:
    const QString &boundary() const { return m_boundary; }
    // Returned by reference; it is valid only as long as this object lives.
    const QList<HttpMultipartPart> &parts() const { return m_parts; }

    void setBoundary(const QString &boundary) { m_boundary = boundary; }
    void appendPart(const HttpMultipartPart &part) { m_parts.append(part); }

private:
    QString m_boundary;
    QList<HttpMultipartPart> m_parts;
};
