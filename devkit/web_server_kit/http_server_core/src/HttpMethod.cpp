/*
 * Maps method tokens to HttpMethod through a fixed table, and tells which methods take a body.
 */
#include "HttpMethod.h"

#include <array>

namespace {

struct MethodText
{
    HttpMethod method;
    QLatin1String text;
};

// The texts are mixed case, but parseHttpMethod compares ignoring case, so "GET" and "get" both
// match Get. The table order follows the enum values 0 to 8.
constexpr std::array<MethodText, 9> kMethodTexts {{
    {HttpMethod::Get, QLatin1String("Get")},
    {HttpMethod::Head, QLatin1String("Head")},
    {HttpMethod::Post, QLatin1String("Post")},
    {HttpMethod::Put, QLatin1String("Put")},
    {HttpMethod::Delete, QLatin1String("Delete")},
    {HttpMethod::Connect, QLatin1String("Connect")},
    {HttpMethod::Options, QLatin1String("Options")},
    {HttpMethod::Trace, QLatin1String("Trace")},
    {HttpMethod::Patch, QLatin1String("Patch")},
}};

} // namespace

bool parseHttpMethod(const QString &token, HttpMethod *method)
{
    for (const MethodText &entry : kMethodTexts) {
        // The first match wins, and *method is written only on a match; a token matching no entry
        // leaves it untouched.
        if (token.compare(entry.text, Qt::CaseInsensitive) == 0) {
            *method = entry.method;
            return true;
        }
    }
    return false;
}

bool httpMethodTakesBody(HttpMethod method)
{
    // Every enumerator is listed and there is no default, so a compiler warning about unhandled
    // enum values can flag a method added to the enum later.
    switch (method) {
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
    case HttpMethod::Patch:
        return true;
    case HttpMethod::Get:
    case HttpMethod::Head:
    case HttpMethod::Connect:
    case HttpMethod::Options:
    case HttpMethod::Trace:
        break;
    }
    // Reached by the five methods that break out of the switch.
    return false;
}
