#pragma once

#include <QString>

// A numeric status with its reason phrase: RFC 2616's forty phrases word for
// word (408 "Request Time-out", 416 "Requested range not satisfiable"), 429
// "Too Many Requests", and for other codes the name of their class
// ("Informational", "Success", "Redirection", "Client-Error",
// "Server-Error"). A code outside 100..599 is its own phrase, after a
// critical "Unexpected m_value:" line.
class HttpResponseStatusCode
{
public:
    HttpResponseStatusCode(int value = 200) : m_value(value) {}

    int value() const { return m_value; }
    QString reasonPhrase() const;

    bool operator==(const HttpResponseStatusCode &other) const = default;

private:
    int m_value;
};
