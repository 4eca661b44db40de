/*
 * Exercises the HTTP message model through gtest tables: method token parsing, case-insensitive
 * header lookup and the values derived from headers, request building from a target URI and
 * headers, Set-Cookie rendering, status reason phrases, response body ownership and ETag
 * assignment, request contexts, and multipart temporary files. Most tests loop over a row table
 * and stream the row's input as the failure label, so a failing row names itself. Fixtures derived
 * from LogCapturingTest read captured log lines through logs, criticalCount and
 * criticalCountStartingWith, and get a scratch folder from tempPath. Replaced response bodies stay
 * alive until deferred deletes are delivered, so those tests flush them before checking through
 * QPointer.
 */
#include "HttpCookie.h"
#include "HttpCookies.h"
#include "HttpHeaders.h"
#include "HttpMethod.h"
#include "HttpMultipartPart.h"
#include "HttpRequest.h"
#include "HttpRequestBuilder.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpResponseStatusCode.h"
#include "HttpServer.h"
#include "impl/UnbufferedTemporaryFile.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using http_server_core_impl::UnbufferedTemporaryFile;

// Lets gtest print a pair in failure messages instead of raw bytes.
void PrintTo(const HttpNameValuePair &pair, std::ostream *out)
{
    // Checked first so a null pair prints differently from a pair of empty strings.
    if (pair.isNull())
        *out << "null pair";
    else
        *out << '"' << pair.name().toStdString() << "\" = \"" << pair.value().toStdString() << '"';
}

// A null cookie renders as an empty Set-Cookie string, so it gets an explicit label to stay
// visible in a failure message.
void PrintTo(const HttpCookie &cookie, std::ostream *out)
{
    *out << (cookie.isNull() ? "null cookie" : cookie.toSetCookieString().toStdString());
}

namespace {

// Uses add rather than set, so repeated names stay as separate lines in the given order, which the
// duplicate-header and repeated-Connection rows depend on.
HttpHeaders headersOf(const QList<std::pair<QString, QString>> &pairs)
{
    HttpHeaders headers;
    for (const auto &[name, value] : pairs)
        headers.add(name, value);
    return headers;
}

// The request is built with no device and comes back without a parent, so the unique_ptr is its
// only owner. The HTTP/1.1 default makes keep-alive on unless a row says otherwise.
std::unique_ptr<HttpRequest> buildRequest(const QString &uri, const HttpHeaders &headers = {},
                                          const QString &version = QStringLiteral("HTTP/1.1"))
{
    HttpRequestBuilder builder;
    builder.setUri(uri);
    builder.setVersion(version);
    builder.setHeaders(headers);
    return std::unique_ptr<HttpRequest>(builder.build(nullptr));
}

// Destroys only the objects already queued for deferred deletion, so a test can then see through
// QPointer whether a displaced body was scheduled to go.
void deliverDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- methods ----

TEST(HttpMethodTest, TokensParseIgnoringCaseAndOthersStoreNothing)
{
    struct Row
    {
        QString token;
        // Empty optional means the token must be rejected.
        std::optional<HttpMethod> method;
    };
    // Accepted tokens appear in mixed case to show case is ignored; the rejected ones are near
    // misses: empty, an extension, a prefix, a leading blank and a method outside the list.
    const Row rows[] = {
            {"GET", HttpMethod::Get},         {"head", HttpMethod::Head},
            {"POST", HttpMethod::Post},       {"PUT", HttpMethod::Put},
            {"DELETE", HttpMethod::Delete},   {"CONNECT", HttpMethod::Connect},
            {"OPTIONS", HttpMethod::Options}, {"TRACE", HttpMethod::Trace},
            {"pAtCh", HttpMethod::Patch},     {"", std::nullopt},
            {"GETX", std::nullopt},           {"GE", std::nullopt},
            {" GET", std::nullopt},           {"PROPFIND", std::nullopt},
    };
    for (const Row &row : rows) {
        // Trace is a sentinel: a rejected token must leave the output untouched, so every failing
        // row still expects Trace afterwards.
        HttpMethod method = HttpMethod::Trace;
        const bool parsed = parseHttpMethod(row.token, &method);
        EXPECT_EQ(parsed, row.method.has_value()) << row.token.toStdString();
        // For accepted rows this compares the parsed method; for rejected rows value_or turns it
        // into the check that nothing was stored.
        EXPECT_EQ(method, row.method.value_or(HttpMethod::Trace)) << row.token.toStdString();
    }
}

TEST(HttpMethodTest, OnlyPostPutDeleteAndPatchTakeABody)
{
    // Lists every method from the parse table once, pairing it with whether it takes a body.
    const std::pair<HttpMethod, bool> rows[] = {
            {HttpMethod::Get, false},     {HttpMethod::Head, false},  {HttpMethod::Post, true},
            {HttpMethod::Put, true},      {HttpMethod::Delete, true}, {HttpMethod::Connect, false},
            {HttpMethod::Options, false}, {HttpMethod::Trace, false}, {HttpMethod::Patch, true},
    };
    for (const auto &[method, takesBody] : rows)
        EXPECT_EQ(httpMethodTakesBody(method), takesBody) << int(method);
}

// ---- headers ----

TEST(HttpHeadersTest, NamesMatchInAnyCaseAndSetReplacesUnderItsOwnSpelling)
{
    HttpHeaders headers;
    headers.add("content-type", "text/plain");
    headers.add("X-Other", "1");
    // Added as "content-type" but found by the named accessor and by an upper-case contains.
    EXPECT_EQ(headers.contentType(), "text/plain");
    EXPECT_TRUE(headers.contains("CONTENT-TYPE"));

    // set drops every pair whose name matches in any case and appends the new pair under the
    // caller's spelling, so the replaced header moves behind X-Other.
    headers.set("CONTENT-TYPE", "text/html");
    ASSERT_EQ(headers.pairs().size(), 2);
    EXPECT_EQ(headers.pairs().at(0), HttpNameValuePair("X-Other", "1"));
    EXPECT_EQ(headers.pairs().at(1), HttpNameValuePair("CONTENT-TYPE", "text/html"));
}

TEST(HttpHeadersTest, DuplicatesAreKeptValueGivesTheFirstAndRemoveDropsAll)
{
    // The two Set-Cookie spellings differ only in case and are separated by another header.
    HttpHeaders headers =
            headersOf({{"Set-Cookie", "a=1;"}, {"Vary", "x"}, {"set-cookie", "b=2;"}});
    EXPECT_EQ(headers.pairs().size(), 3);
    // value returns the first matching pair in insertion order, whatever the case of the lookup
    // name.
    EXPECT_EQ(headers.value("SET-COOKIE"), "a=1;");

    // remove drops both spellings, leaving only Vary.
    headers.remove("Set-Cookie");
    EXPECT_EQ(headers.pairs(), QList<HttpNameValuePair>({HttpNameValuePair("Vary", "x")}));
    // A missing header reads as a null string, not an empty one.
    EXPECT_TRUE(headers.value("Set-Cookie").isNull());
    EXPECT_FALSE(headers.contains("Set-Cookie"));
}

// The reader keeps a blank before the colon as part of the name.
TEST(HttpHeadersTest, ANameWithATrailingBlankIsAnotherName)
{
    const HttpHeaders headers = headersOf({{"Content-Type ", "text/plain"}});
    // contentType looks up the name without the blank, so it finds nothing; only the exact
    // spelling with the blank reaches the value.
    EXPECT_TRUE(headers.contentType().isNull());
    EXPECT_EQ(headers.value("content-type "), "text/plain");
}

// Lower-casing, not case folding: the Kelvin sign lower-cases to k, while
// the long s is already lower case and stays apart from s.
TEST(HttpHeadersTest, NonAsciiNamesCompareByTheirLowerCase)
{
    const struct
    {
        QString stored;
        QString asked;
        // Drives both checks: contains must equal it and value must be null exactly when it is
        // false.
        bool found;
    } rows[] = {
            {"X-\u212A", "x-k", true},
            {"x-k", "X-\u212A", true},
            {"X-\u00C9", "x-\u00e9", true},
            {"X-\u017F", "x-s", false},
            {"x-s", "X-\u017F", false},
    };
    for (const auto &row : rows) {
        const HttpHeaders headers = headersOf({{row.stored, "v"}});
        EXPECT_EQ(headers.contains(row.asked), row.found) << row.stored.toStdString();
        EXPECT_EQ(headers.value(row.asked).isNull(), !row.found) << row.stored.toStdString();
    }
}

TEST(HttpHeadersTest, NamedAccessorsReadTheirHeaders)
{
    // Each name is stored in a different case to show the named accessors match in any case.
    const HttpHeaders headers = headersOf({{"connection", "close"},
                                           {"CONTENT-DISPOSITION", "form-data; name=\"f\""},
                                           {"Cookie", "a=1"}});
    EXPECT_EQ(headers.connection(), "close");
    EXPECT_EQ(headers.contentDisposition(), "form-data; name=\"f\"");
    EXPECT_EQ(headers.cookie(), "a=1");
}

TEST(HttpHeadersTest, ContentLengthIsTheNumberOrMinusOne)
{
    // An empty optional means no Content-Length header at all. Only a whole signed 64-bit number
    // is read: trailing letters, an empty value and one past the qint64 maximum all give -1, while
    // a leading minus passes through as a negative length.
    const std::pair<std::optional<QString>, qint64> rows[] = {
            {"12", 12},
            {"abc", -1},
            {"-5", -5},
            {"", -1},
            {"12abc", -1},
            {"9223372036854775807", 9223372036854775807LL},
            {"9223372036854775808", -1},
            {std::nullopt, -1},
    };
    for (const auto &[text, expected] : rows) {
        HttpHeaders headers;
        if (text)
            headers.add("content-length", *text);
        EXPECT_EQ(headers.contentLength(), expected) << text.value_or("(none)").toStdString();
    }
}

TEST(HttpHeadersTest, BoundaryIsEverythingAfterTheFirstEqualsSignOfAFormContentType)
{
    struct Row
    {
        std::optional<QString> contentType;
        // The null/empty split matters: "boundary=" yields an empty but non-null boundary.
        QByteArray boundary; // null: none
    };
    // The type matches in any case but must be followed by a semicolon; the text after the first
    // '=' is taken verbatim, quotes and later parameters included, so "charset=utf-8; boundary=b"
    // yields "utf-8; boundary=b".
    const Row rows[] = {
            {"Multipart/Form-Data; boundary=XyZ", "XyZ"},
            {"multipart/form-data;boundary=abc", "abc"},
            {"multipart/form-data", QByteArray()},
            {"multipart/form-data;", QByteArray()},
            {"multipart/form-data boundary=abc", QByteArray()},
            {"text/plain; boundary=abc", QByteArray()},
            {"multipart/form-data;boundary=", ""},
            {"multipart/form-data; boundary=\"q r\"", "\"q r\""},
            {"multipart/form-data; charset=utf-8; boundary=b", "utf-8; boundary=b"},
            {"multipart/form-data; boundary=a=b", "a=b"},
            {"", QByteArray()},
            {std::nullopt, QByteArray()},
    };
    for (const Row &row : rows) {
        HttpHeaders headers;
        if (row.contentType)
            headers.add("Content-Type", *row.contentType);
        const QByteArray boundary = headers.multipartFormDataBoundary();
        const std::string label = row.contentType.value_or("(none)").toStdString();
        EXPECT_EQ(boundary, row.boundary) << label;
        // QByteArray equality treats null and empty as equal, so nullness gets its own check.
        EXPECT_EQ(boundary.isNull(), row.boundary.isNull()) << label;
        // A form is recognised exactly when a boundary is found, even an empty one.
        EXPECT_EQ(headers.isMultipartFormData(), !row.boundary.isNull()) << label;
    }
}

TEST(HttpHeadersTest, HasTokenLooksAtEveryCommaSeparatedPieceOfEveryLine)
{
    struct Row
    {
        QList<std::pair<QString, QString>> headers;
        QString token;
        bool expected;
    };
    // Each comma-separated piece is trimmed and compared whole, ignoring case; every Connection
    // line is searched; a longer word, an inner blank, another header name or an empty value never
    // matches.
    const Row rows[] = {
            {{{"Connection", "close"}}, "close", true},
            {{{"connection", " Keep-Alive , Upgrade"}}, "keep-alive", true},
            {{{"Connection", "Keep-Alive, UPGRADE"}}, "upgrade", true},
            {{{"Connection", "Upgrade"}, {"Connection", "close"}}, "close", true},
            {{{"Connection", "closed"}}, "close", false},
            {{{"Connection", "keep-alive-ish"}}, "keep-alive", false},
            {{{"Connection", "keep alive"}}, "keep-alive", false},
            {{{"X-Connection", "close"}}, "close", false},
            {{{"Connection", ""}}, "close", false},
            {{}, "close", false},
    };
    for (const Row &row : rows) {
        const HttpHeaders headers = headersOf(row.headers);
        // The whole header block is the label, so a failure shows every line that was searched.
        EXPECT_EQ(headers.hasToken("Connection", row.token), row.expected)
                << row.token.toStdString() << " in " << headers.toByteArray().toStdString();
    }
}

TEST(HttpHeadersTest, BlockIsOneUtf8LinePerPairWithoutATerminatingEmptyLine)
{
    // No pairs gives an empty block, with no line end at all.
    EXPECT_EQ(HttpHeaders().toByteArray(), QByteArray());
    const HttpHeaders headers = headersOf({{"A", "1"}, {"x-\u00e9", "\u20ac"}, {"A", ""}});
    // Each pair becomes "name: value" plus CRLF, names and values UTF-8 encoded; an empty value
    // still keeps the blank after the colon, and no empty line closes the block.
    EXPECT_EQ(headers.toByteArray(), QByteArray("A: 1\r\nx-\xc3\xa9: \xe2\x82\xac\r\nA: \r\n"));
}

// ---- requests: path, query items, cookies, keep-alive ----

TEST(HttpRequestBuilderTest, PathAndQueryItemsComeFromTheTarget)
{
    struct Row
    {
        QString uri;
        QString path;
        HttpNameValuePairs items;
    };
    // First row: "c" without '=' and "d=1=2" with two are dropped, '+' decodes to a blank and %2B
    // to a plus, and the repeated "a" stays twice in order. Text after a second question mark
    // yields no items, a target starting with '?' has an empty path, and in the last row empty
    // pieces are skipped, an empty name is kept, and names and values are trimmed after decoding,
    // so "%20n%20=+v+" becomes n = v.
    const Row rows[] = {
            {"/rooms?a=1&b=&c&d=1=2&a=3&e=x+y%2Bz",
             "/rooms",
             {{"a", "1"}, {"b", ""}, {"a", "3"}, {"e", "x y+z"}}},
            {"/x?a=%E2%82%AC", "/x", {{"a", "\u20ac"}}},
            {"/x?a=1?b=2", "/x", {{"a", "1"}}},
            {"?a=1", "", {{"a", "1"}}},
            {"/plain", "/plain", {}},
            {"/empty?", "/empty", {}},
            {"/x?&&=v&k=&%20n%20=+v+", "/x", {{"", "v"}, {"k", ""}, {"n", "v"}}},
    };
    for (const Row &row : rows) {
        const auto request = buildRequest(row.uri);
        // The target is kept verbatim alongside the parsed parts.
        EXPECT_EQ(request->uri(), row.uri);
        EXPECT_EQ(request->path(), row.path) << row.uri.toStdString();
        EXPECT_EQ(request->queryItems(), row.items) << row.uri.toStdString();
    }
}

TEST(HttpRequestBuilderTest, QueryLookupIsExactAndGivesTheFirstOfARepeatedName)
{
    // find and contains compare names exactly, so "A" misses, and a repeated name answers with its
    // first item.
    const auto request = buildRequest("/rooms?a=1&a=3");
    EXPECT_EQ(request->queryItems().find("a"), HttpNameValuePair("a", "1"));
    EXPECT_TRUE(request->queryItems().contains("a"));
    EXPECT_TRUE(request->queryItems().find("A").isNull());
    EXPECT_FALSE(request->queryItems().contains("A"));
}

// Only percent-encoded UTF-8 passes the Latin-1 step.
TEST(HttpRequestBuilderTest, ARawNonAsciiQueryCharacterDoesNotSurvive)
{
    const auto request = buildRequest("/x?a=\u20ac");
    ASSERT_EQ(request->queryItems().size(), 1);
    // Only checks that the character is not recovered; the value it becomes is not pinned.
    EXPECT_NE(request->queryItems().at(0).value(), "\u20ac");
}

TEST(HttpRequestBuilderTest, CookiesComeFromTheFirstCookieHeaderUndecoded)
{
    struct Row
    {
        QList<std::pair<QString, QString>> headers;
        QList<std::pair<QString, QString>> cookies;
    };
    // Pieces split on ';' are trimmed, as are the blanks around name and value; pieces with no '='
    // ("c") or more than one ("k=v=w") are dropped, values keep percent and plus signs as written,
    // empty names and values are kept, and a second Cookie header is ignored.
    const Row rows[] = {
            {{{"Cookie", "a=1; b=2;;c"}}, {{"a", "1"}, {"b", "2"}}},
            {{{"cookie", " k=v=w; x = y ;"}}, {{"x", "y"}}},
            {{{"Cookie", "s=%41+b; =e; n="}}, {{"s", "%41+b"}, {"", "e"}, {"n", ""}}},
            {{{"Cookie", "a=1"}, {"Cookie", "b=2"}}, {{"a", "1"}}},
            {{{"Cookie", ";; ;"}}, {}},
            {{}, {}},
    };
    for (const Row &row : rows) {
        HttpCookies expected;
        for (const auto &[name, value] : row.cookies)
            expected.append(HttpCookie(name, value));
        const auto request = buildRequest("/", headersOf(row.headers));
        // ASSERT stops the row before the loop could index past the shorter list.
        ASSERT_EQ(request->cookies().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(request->cookies().at(i).name(), expected.at(i).name());
            EXPECT_EQ(request->cookies().at(i).value(), expected.at(i).value());
            EXPECT_FALSE(request->cookies().at(i).isNull());
        }
    }
}

TEST(HttpRequestBuilderTest, CookieLookupIsExactAndGivesTheFirstOfARepeatedName)
{
    // The repeated "id" resolves to its first value; lookup is case-sensitive and a missing name
    // gives a null cookie.
    const auto request = buildRequest("/", headersOf({{"Cookie", "id=1; other=2; id=3"}}));
    EXPECT_EQ(request->cookies().cookie("id").value(), "1");
    EXPECT_TRUE(request->cookies().cookie("ID").isNull());
    EXPECT_TRUE(request->cookies().cookie("missing").isNull());
}

TEST(HttpRequestBuilderTest, KeepAliveFollowsTheVersionAndTheConnectionTokens)
{
    struct Row
    {
        QString version;
        QList<std::pair<QString, QString>> headers;
        bool keepAlive;
    };
    // HTTP/1.1 keeps alive unless a close token appears on any Connection line, so close wins over
    // keep-alive; HTTP/1.0 closes unless a keep-alive token appears, even after another token.
    const Row rows[] = {
            {"HTTP/1.1", {}, true},
            {"HTTP/1.1", {{"Connection", "Keep-Alive"}}, true},
            {"HTTP/1.1", {{"Connection", "close"}}, false},
            {"HTTP/1.1", {{"connection", "Upgrade, CLOSE"}}, false},
            {"HTTP/1.1", {{"Connection", "keep-alive"}, {"Connection", "close"}}, false},
            {"HTTP/1.0", {}, false},
            {"HTTP/1.0", {{"Connection", "close"}}, false},
            {"HTTP/1.0", {{"Connection", "Keep-Alive"}}, true},
            {"HTTP/1.0", {{"Connection", "foo , keep-alive"}}, true},
    };
    for (const Row &row : rows) {
        HttpRequestBuilder builder;
        builder.setVersion(row.version);
        builder.setHeaders(headersOf(row.headers));
        // No URI is set here; building still works with a null target.
        const std::unique_ptr<HttpRequest> request(builder.build(nullptr));
        const std::string label =
                row.version.toStdString() + " " + builder.headers().toByteArray().toStdString();
        // The builder answers the same as the built request, before and independent of build.
        EXPECT_EQ(builder.isKeepAliveRequested(), row.keepAlive) << label;
        EXPECT_EQ(request->isKeepAliveRequested(), row.keepAlive) << label;
    }
}

TEST(HttpRequestBuilderTest, BuildCarriesEveryFieldIntoAnUnparentedRequest)
{
    // Only compared by address; the buffer is never opened.
    QBuffer socket;
    HttpMultipartFormData form;
    form.setBoundary("b");
    // A single default part is enough to check that parts are carried over.
    form.appendPart(HttpMultipartPart());
    HttpRequestBuilder builder;
    builder.setMethod(HttpMethod::Put);
    builder.setUri("/up?x=1");
    builder.setVersion("HTTP/1.1");
    builder.setHeaders(headersOf({{"Cookie", "c=2"}}));
    builder.setBody("payload");
    builder.setMultipartFormData(form);

    const std::unique_ptr<HttpRequest> request(builder.build(&socket));
    // build gives the request no parent, so the unique_ptr must delete it; the device handed to
    // build is kept as given.
    EXPECT_EQ(request->parent(), nullptr);
    EXPECT_EQ(request->device(), &socket);
    EXPECT_EQ(request->method(), HttpMethod::Put);
    EXPECT_EQ(request->uri(), "/up?x=1");
    EXPECT_EQ(request->headers().pairs(), builder.headers().pairs());
    EXPECT_EQ(request->body(), "payload");
    EXPECT_EQ(request->multipartFormData().boundary(), "b");
    EXPECT_EQ(request->multipartFormData().parts().size(), 1);
}

TEST(HttpRequestBuilderTest, ANewBuilderHoldsGetAndNullFields)
{
    // A fresh builder has Get as its method and null, not empty, strings and body.
    const HttpRequestBuilder builder;
    EXPECT_EQ(builder.method(), HttpMethod::Get);
    EXPECT_TRUE(builder.uri().isNull());
    EXPECT_TRUE(builder.version().isNull());
    EXPECT_TRUE(builder.headers().isEmpty());
    EXPECT_TRUE(builder.body().isNull());
    EXPECT_TRUE(builder.multipartFormData().parts().isEmpty());
}

// ---- cookies in responses ----

TEST(HttpCookieTest, SetCookieTextWritesSetAttributesInOrderWithoutSpaces)
{
    struct Row
    {
        HttpCookie cookie;
        QString text;
    };
    // Setters are called out of order, yet the text below comes out as Path, Secure, HttpOnly,
    // SameSite, showing the attribute order is fixed by the renderer.
    HttpCookie example("theme", "dark");
    example.setHttpOnly(true);
    example.setSecure(true);
    example.setPath("/api/v1");
    example.setSameSite("Strict");

    HttpCookie everything("n", "v");
    everything.setPath("/");
    everything.setExpires(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone::utc()));
    everything.setDomain("example.org");
    // A negative Max-Age is still written, so it is not treated as unset.
    everything.setMaxAge(-1);
    everything.setSecure(true);
    everything.setHttpOnly(true);
    everything.setSameSite("Lax");

    // Written as held, not converted to UTC.
    HttpCookie offset("n", "v");
    offset.setExpires(QDateTime(QDate(2024, 12, 25), QTime(23, 0, 0), QTimeZone(3600)));

    HttpCookie invalidExpiry("n", "v");
    // A day that does not exist in that month makes the QDateTime invalid, and the Expires
    // attribute is left out.
    invalidExpiry.setExpires(QDateTime(QDate(2024, 2, 30), QTime(0, 0)));

    // Every piece ends with ';' and no blanks; empty name and value still give "=;", and a null
    // cookie gives an empty string.
    const Row rows[] = {
            {HttpCookie("n", "v"), "n=v;"},
            {HttpCookie("", ""), "=;"},
            {example, "theme=dark;Path=/api/v1;Secure;HttpOnly;SameSite=Strict;"},
            {everything,
             "n=v;Path=/;Expires=Tue, 05 Mar 2024 07:08:09 GMT;Domain=example.org;Max-Age=-1;"
             "Secure;HttpOnly;SameSite=Lax;"},
            {offset, "n=v;Expires=Wed, 25 Dec 2024 23:00:00 GMT;"},
            {invalidExpiry, "n=v;"},
            {HttpCookie(), ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.cookie.toSetCookieString(), row.text);
}

// ---- status codes ----

class HttpResponseStatusCodeTest : public test_support::LogCapturingTest
{
};

// Listed codes must match these phrases exactly, including their irregular capitals and hyphens.
TEST_F(HttpResponseStatusCodeTest, ListedCodesHaveTheirPhrasesWordForWord)
{
    const std::pair<int, QString> rows[] = {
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
    };
    for (const auto &[value, phrase] : rows)
        EXPECT_EQ(HttpResponseStatusCode(value).reasonPhrase(), phrase) << value;
    // A listed code logs no critical line.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(HttpResponseStatusCodeTest, OtherCodesInRangeAnswerWithTheirClass)
{
    // Rows take unlisted codes next to listed ones and the x99 top of each class, which answer
    // with the class name.
    const std::pair<int, QString> rows[] = {
            {102, "Informational"}, {103, "Informational"}, {199, "Informational"},
            {207, "Success"},       {226, "Success"},       {299, "Success"},
            {306, "Redirection"},   {308, "Redirection"},   {399, "Redirection"},
            {418, "Client-Error"},  {428, "Client-Error"},  {499, "Client-Error"},
            {506, "Server-Error"},  {511, "Server-Error"},  {599, "Server-Error"},
    };
    for (const auto &[value, phrase] : rows)
        EXPECT_EQ(HttpResponseStatusCode(value).reasonPhrase(), phrase) << value;
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(HttpResponseStatusCodeTest, CodesOutsideEveryClassAreTheirOwnPhraseAfterACriticalLine)
{
    // Values above 599, below 100, zero and negative all fall back to their decimal text and log
    // exactly one critical line naming the value.
    for (const int value : {600, 999, 99, 0, -1}) {
        // Cleared per value so the counts below belong to this code alone.
        logs().clear();
        EXPECT_EQ(HttpResponseStatusCode(value).reasonPhrase(), QString::number(value));
        EXPECT_EQ(criticalCount(), 1) << value;
        EXPECT_EQ(criticalCountStartingWith("Unexpected m_value: " + QString::number(value)), 1)
                << value;
    }
}

TEST_F(HttpResponseStatusCodeTest, StatusLineIsVersionCodeAndPhraseWithoutLineEnd)
{
    // A new response starts at 200 on HTTP/1.1; after each setStatusCode the line is rebuilt, and
    // 299 shows a class phrase in the line.
    HttpResponse response(nullptr);
    EXPECT_EQ(response.statusLine(), "HTTP/1.1 200 OK");
    response.setStatusCode(404);
    EXPECT_EQ(response.statusLine(), "HTTP/1.1 404 Not Found");
    response.setStatusCode(429);
    EXPECT_EQ(response.statusLine(), "HTTP/1.1 429 Too Many Requests");
    response.setStatusCode(299);
    EXPECT_EQ(response.statusLine(), "HTTP/1.1 299 Success");
}

// ---- responses ----

class HttpResponseTest : public test_support::LogCapturingTest
{
protected:
    HttpResponseTest()
    {
        // Counts responseReady emissions so each test can say how many a call caused.
        QObject::connect(&m_response, &HttpResponse::responseReady, [this] { ++m_readyCount; });
    }

    // An open file of the test's folder holding the bytes.
    QFile *openFile(const QString &name, const QByteArray &bytes)
    {
        // Not parented: the test either hands the file to setMessageBody, which takes it over, or
        // keeps it for the test's length.
        auto *file = new QFile(QDir(tempPath()).filePath(name));
        // ReadWrite creates the file if it is missing.
        EXPECT_TRUE(file->open(QIODevice::ReadWrite));
        file->write(bytes);
        // Flushed so the bytes are on disk before the response reads the file; the position is
        // left at the end, so a later zero position shows a rewind.
        file->flush();
        return file;
    }

    // No parent; the fixture member owns the response.
    HttpResponse m_response {nullptr};
    int m_readyCount = 0;
};

TEST_F(HttpResponseTest, StartsAsOkWithKeepAliveAndNoBody)
{
    // Construction adds exactly one header, Connection: keep-alive, and leaves the body null.
    EXPECT_EQ(m_response.statusCode().value(), 200);
    EXPECT_EQ(m_response.headers().pairs(),
              QList<HttpNameValuePair>({HttpNameValuePair("Connection", "keep-alive")}));
    EXPECT_EQ(m_response.messageBody(), nullptr);
}

TEST_F(HttpResponseTest, ContentTypeReplacesAndCookiesAddOneLineEach)
{
    // The second call replaces the first Content-Type, while each addCookie appends its own
    // Set-Cookie line after the constructor's Connection header.
    m_response.setContentType("text/plain");
    m_response.setContentType("text/html");
    m_response.addCookie(HttpCookie("a", "1"));
    m_response.addCookie(HttpCookie("b", "2"));
    EXPECT_EQ(m_response.headers().toByteArray(),
              "Connection: keep-alive\r\nContent-Type: text/html\r\n"
              "Set-Cookie: a=1;\r\nSet-Cookie: b=2;\r\n");
}

TEST_F(HttpResponseTest, SendMessageBodyGivesAnOpenReadableBodyAndEmitsOnce)
{
    // Run for an empty and a non-empty body so an empty payload still yields a device.
    for (const QByteArray &bytes : {QByteArray(""), QByteArray("{\"a\":1}")}) {
        HttpResponse response(nullptr);
        int readyCount = 0;
        QObject::connect(&response, &HttpResponse::responseReady, [&] { ++readyCount; });
        // Wraps the bytes in a device owned by the response, opened and positioned at the start,
        // and emits responseReady once.
        response.sendMessageBody(bytes);
        ASSERT_NE(response.messageBody(), nullptr);
        EXPECT_TRUE(response.messageBody()->isOpen());
        EXPECT_EQ(response.messageBody()->parent(), &response);
        EXPECT_EQ(response.messageBody()->size(), bytes.size());
        EXPECT_EQ(response.messageBody()->readAll(), bytes);
        EXPECT_EQ(readyCount, 1);
    }
}

TEST_F(HttpResponseTest, SetMessageBodyBytesReplacesTheBodyWithoutEmitting)
{
    // Unlike sendMessageBody, the byte overload only swaps the body and emits nothing.
    m_response.setMessageBody(QByteArray("first"));
    const QPointer<QIODevice> first = m_response.messageBody();
    m_response.setMessageBody(QByteArray("second"));

    EXPECT_EQ(m_readyCount, 0);
    EXPECT_EQ(m_response.messageBody()->readAll(), "second");
    // ASSERT because the next line dereferences it: the displaced body is closed at once but
    // deleted only when deferred deletes run.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isOpen());
    deliverDeferredDeletes();
    EXPECT_TRUE(first.isNull());
}

TEST_F(HttpResponseTest, ANullDeviceChangesNothingAndEmitsNothing)
{
    m_response.setMessageBody(QByteArray("kept"));
    QIODevice *body = m_response.messageBody();
    // The cast makes the device overload explicit; a null device leaves the current body open and
    // in place.
    m_response.setMessageBody(static_cast<QIODevice *>(nullptr));
    EXPECT_EQ(m_readyCount, 0);
    EXPECT_EQ(m_response.messageBody(), body);
    EXPECT_TRUE(body->isOpen());
}

TEST_F(HttpResponseTest, AnOpenDeviceIsAdoptedRewoundAndAnnounced)
{
    m_response.setMessageBody(QByteArray("old"));
    const QPointer<QIODevice> old = m_response.messageBody();
    auto *buffer = new QBuffer;
    buffer->open(QIODevice::ReadWrite);
    // Writing leaves the position at the end, so the full readAll below shows the response rewound
    // it.
    buffer->write("written");

    // Adopting an open device reparents it to the response, emits once, and queues the old body
    // for deferred deletion.
    m_response.setMessageBody(buffer);
    EXPECT_EQ(m_readyCount, 1);
    EXPECT_EQ(m_response.messageBody(), buffer);
    EXPECT_EQ(buffer->parent(), &m_response);
    EXPECT_EQ(buffer->readAll(), "written");
    deliverDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(HttpResponseTest, HandingTheCurrentBodyInAgainKeepsItAlive)
{
    auto *buffer = new QBuffer;
    buffer->open(QIODevice::ReadWrite);
    m_response.setMessageBody(buffer);
    // Passing the current body again must not queue it for deletion; each call still emits, giving
    // two.
    m_response.setMessageBody(buffer);
    // Delivered so a deletion queued for the buffer would show here.
    deliverDeferredDeletes();
    EXPECT_EQ(m_response.messageBody(), buffer);
    EXPECT_TRUE(buffer->isOpen());
    EXPECT_EQ(m_readyCount, 2);
}

TEST_F(HttpResponseTest, AClosedDeviceLeavesNoBodyLogsAndStillEmits)
{
    m_response.setMessageBody(QByteArray("old"));
    // A closed device is refused and not reparented, so the response never owns this stack buffer;
    // the old body is dropped anyway and the signal still fires.
    QBuffer closed;
    m_response.setMessageBody(&closed);
    EXPECT_EQ(m_response.messageBody(), nullptr);
    EXPECT_EQ(closed.parent(), nullptr);
    EXPECT_EQ(m_readyCount, 1);
    EXPECT_EQ(criticalCountStartingWith("Failed to set QIODevice for Read/Write"), 1);
}

// The ETag names the file's identity for If-Range; it is built from what only
// a file has.
TEST_F(HttpResponseTest, AnOctetStreamFileGetsTheETagOfItsNameAndModificationTime)
{
    QFile *file = openFile("download.bin", "0123456789");
    // The expected ETag is recomputed from the same inputs: the hex SHA-1 of the UTF-8 file name
    // followed by its UTC modification time in ISO form with milliseconds.
    const QString modified =
            QFileInfo(file->fileName()).lastModified().toUTC().toString(Qt::ISODateWithMs);
    const QByteArray expected = QCryptographicHash::hash(
            file->fileName().toUtf8() + modified.toUtf8(), QCryptographicHash::Sha1).toHex();
    // A stale ETag set beforehand must be replaced, not joined, leaving three headers: Connection,
    // Content-Type and ETag.
    m_response.headers().set("ETag", "stale");
    m_response.setContentType("application/octet-stream");

    m_response.setMessageBody(file);
    EXPECT_EQ(m_response.headers().value("etag"), QString::fromLatin1(expected));
    EXPECT_EQ(m_response.headers().pairs().size(), 3);
    EXPECT_EQ(file->pos(), 0);
    EXPECT_EQ(m_readyCount, 1);
}

TEST_F(HttpResponseTest, NoETagWithoutAFileOrWithoutTheOctetStreamTypeSetBefore)
{
    struct Row
    {
        const char *label;
        QString contentType;
        bool isFile;
        bool typeAfterBody;
    };
    // No ETag for a buffer, for another type, for the octet-stream type with a parameter or in
    // capitals, or when the type comes only after the body, since the type is judged when the body
    // is set.
    const Row rows[] = {
            {"buffer", "application/octet-stream", false, false},
            {"other type", "text/plain", true, false},
            {"type with parameter", "application/octet-stream; q=1", true, false},
            {"type in capitals", "Application/Octet-Stream", true, false},
            {"type set after the body", "application/octet-stream", true, true},
    };
    for (const Row &row : rows) {
        HttpResponse response(nullptr);
        QIODevice *device = nullptr;
        if (row.isFile) {
            // The label doubles as the file name, so each row gets its own file.
            device = openFile(QString::fromLatin1(row.label), "x");
        } else {
            device = new QBuffer;
            device->open(QIODevice::ReadWrite);
        }
        if (!row.typeAfterBody)
            response.setContentType(row.contentType);
        response.setMessageBody(device);
        // Set again after the body in every row; for the last row it is the only time, and it must
        // not add an ETag late.
        response.setContentType(row.contentType);
        EXPECT_FALSE(response.headers().contains("ETag")) << row.label;
        // A device without an ETag is still adopted as the body.
        EXPECT_EQ(response.messageBody(), device) << row.label;
    }
}

// ---- contexts ----

TEST(HttpRequestContextTest, OwnsItsRequestAndResponseAndForwardsResponseReady)
{
    HttpServer server(nullptr);
    // Released because the context takes the request over and becomes its parent.
    auto *request = buildRequest("/").release();
    auto *context = new HttpRequestContext(&server, request);
    int readyCount = 0;
    QObject::connect(context, &HttpRequestContext::responseReady, [&] { ++readyCount; });

    EXPECT_EQ(context->parent(), &server);
    EXPECT_EQ(context->server(), &server);
    EXPECT_EQ(context->request(), request);
    EXPECT_EQ(request->parent(), context);
    ASSERT_NE(context->response(), nullptr);
    EXPECT_EQ(context->response()->parent(), context);

    // The response's responseReady reaches the context's own signal.
    context->response()->sendMessageBody("done");
    EXPECT_EQ(readyCount, 1);

    const QPointer<HttpRequest> requestGuard = request;
    // Deleting the context takes its child request with it; otherwise the server would delete both
    // when it goes.
    delete context;
    EXPECT_TRUE(requestGuard.isNull());
}

// ---- multipart parts and their files ----

class HttpMultipartPartTest : public test_support::LogCapturingTest
{
};

// A finished part holds no descriptor: its file is closed for good, yet
// keeps its data for whoever opens it, and goes with the last copy.
TEST_F(HttpMultipartPartTest, BodyIsClosedKeptOnDiskAndRemovedWithTheLastCopy)
{
    // A default part has no body, and setBody refuses a null file.
    HttpMultipartPart empty;
    EXPECT_EQ(empty.body(), nullptr);
    EXPECT_FALSE(empty.hasBody());
    EXPECT_FALSE(empty.setBody(nullptr));

    // Counts this process's open descriptors through /proc, so the check only works on Linux.
    const auto openDescriptors = [] { return QDir("/proc/self/fd").count(); };
    const auto descriptorsBefore = openDescriptors();
    auto file = std::make_unique<UnbufferedTemporaryFile>(tempPath());
    ASSERT_TRUE(file->open());
    file->write("field value");
    const QString path = file->fileName();
    auto part = std::make_unique<HttpMultipartPart>();
    // Unchanged descriptor count shows the file was closed when the part took it.
    EXPECT_TRUE(part->setBody(std::move(file)));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_TRUE(part->hasBody());
    // Closed, yet still reopenable by name with its data intact.
    EXPECT_FALSE(part->body()->isOpen());
    EXPECT_EQ(part->body()->fileName(), path);
    ASSERT_TRUE(part->body()->open(QIODevice::ReadOnly));
    EXPECT_EQ(part->body()->readAll(), "field value");
    part->body()->close();

    // The copy shares the body, so dropping the original leaves the file on disk.
    std::optional<HttpMultipartPart> copy = *part;
    part.reset();
    EXPECT_TRUE(QFile::exists(path));
    // bodyOwner hands out a share of the same file, which keeps it on disk after the last part is
    // gone; releasing that share removes it.
    std::shared_ptr<QFile> owner = copy->bodyOwner();
    copy.reset();
    EXPECT_TRUE(QFile::exists(path));
    owner.reset();
    EXPECT_FALSE(QFile::exists(path));

    auto emptyFile = std::make_unique<UnbufferedTemporaryFile>(tempPath());
    ASSERT_TRUE(emptyFile->open());
    HttpMultipartPart emptyBody;
    // An empty file is accepted, but hasBody stays false because it holds no bytes.
    EXPECT_TRUE(emptyBody.setBody(std::move(emptyFile)));
    EXPECT_FALSE(emptyBody.hasBody());
}

TEST_F(HttpMultipartPartTest, TemporaryFileOpensReadWriteUnbufferedWhateverIsAsked)
{
    // The nested folder does not exist; opening must create it, as the path check below shows.
    const QString folder = QDir(tempPath()).filePath("not/yet/there");
    UnbufferedTemporaryFile file(folder);
    // ReadOnly is asked for, but the file opens read-write and unbuffered regardless.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.openMode(), QIODevice::ReadWrite | QIODevice::Unbuffered);
    EXPECT_EQ(QFileInfo(file.fileName()).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(file.fileName()).fileName().startsWith("http_part_"));

    // Unbuffered: another reader sees every byte at once, without a flush.
    const QByteArray bytes(10000, 'u');
    // write must report every byte, so nothing is left waiting in a buffer.
    ASSERT_EQ(file.write(bytes), bytes.size());
    QFile reader(file.fileName());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(reader.readAll(), bytes);
}

TEST_F(HttpMultipartPartTest, TemporaryFileWithoutAFolderGoesToTheSystemsAndIsRemovedWithIt)
{
    QString path;
    {
        // An empty folder string places the file in the system temporary folder.
        UnbufferedTemporaryFile file(QString{});
        ASSERT_TRUE(file.open());
        path = file.fileName();
        // Both sides go through QFileInfo so the paths are compared in the same absolute form.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(path));
    }
    // The file is removed when the object is destroyed at the end of the block.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
