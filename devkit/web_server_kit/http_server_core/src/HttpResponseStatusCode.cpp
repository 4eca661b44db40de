/*
 * Maps a numeric status to its reason phrase. An exact entry from a sorted table wins; otherwise
 * the name of the code's hundreds class is used. A code outside 100..599 becomes its own number as
 * text, after a critical log line.
 */
#include "HttpResponseStatusCode.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace {

// One table row, holding a code and its phrase literal.
struct ReasonPhrase
{
    int value;
    const char *phrase;
};

// RFC 2616's list word for word, in its letter case, plus RFC 6585's 429;
// ascending, for the binary search.
constexpr std::array<ReasonPhrase, 42> kReasonPhrases {{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation Failed"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
    {507, "Insufficient Storage"},
}};

// Indexed by the code's hundreds digit.
constexpr std::array<const char *, 6> kClassPhrases {
    nullptr, "Informational", "Success", "Redirection", "Client-Error", "Server-Error",
};

} // namespace

QString HttpResponseStatusCode::reasonPhrase() const
{
    // lower_bound gives the first entry not below m_value, so the table must stay sorted ascending
    // or a listed code may be missed.
    const auto listed = std::lower_bound(
            kReasonPhrases.cbegin(), kReasonPhrases.cend(), m_value,
            [](const ReasonPhrase &entry, int value) { return entry.value < value; });
    // The entry found may hold a larger code, so equality is checked.
    if (listed != kReasonPhrases.cend() && listed->value == m_value)
        return QString::fromLatin1(listed->phrase);
    // An unlisted code such as 418 falls here: 418 / 100 is 4, which gives "Client-Error"; within
    // this range the index is 1 to 5, never 0.
    if (m_value >= 100 && m_value <= 599)
        return QString::fromLatin1(kClassPhrases[size_t(m_value / 100)]);
    qCritical() << "Unexpected m_value:" << m_value;
    return QString::number(m_value);
}
