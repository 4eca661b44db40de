#pragma once

#include "HttpCookie.h"

#include <QList>

// The cookies of a request in header order.
class HttpCookies : public QList<HttpCookie>
{
public:
    using QList<HttpCookie>::QList;

    // The first cookie of that name (case-sensitive); the null cookie when
    // there is none.
    HttpCookie cookie(const QString &name) const;
};
