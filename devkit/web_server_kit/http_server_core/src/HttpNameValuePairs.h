#pragma once

#include "HttpNameValuePair.h"

#include <QList>

// Query items and Content-Disposition parameters in arrival order,
// duplicates kept. Names are compared exactly (case-sensitive).
class HttpNameValuePairs : public QList<HttpNameValuePair>
{
public:
    using QList<HttpNameValuePair>::QList;

    bool contains(const QString &name) const { return !find(name).isNull(); }
    // The first pair of that name; the null pair when there is none.
    HttpNameValuePair find(const QString &name) const;
};
