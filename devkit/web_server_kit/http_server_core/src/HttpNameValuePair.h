#pragma once

#include <QString>

// One header line, query item or Content-Disposition parameter. The null
// pair stands for "not found".
class HttpNameValuePair
{
public:
    HttpNameValuePair() = default;
    HttpNameValuePair(const QString &name, const QString &value);

    bool isNull() const { return m_isNull; }
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }

    bool operator==(const HttpNameValuePair &other) const = default;

private:
    bool m_isNull = true;
    QString m_name;
    QString m_value;
};
