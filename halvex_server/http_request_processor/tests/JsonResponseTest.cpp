/*
 * Checks how JsonResponse writes itself into an HttpResponse: the status code, isOk, and the exact
 * body bytes. One table covers the default answer, given members, the bad-request and
 * internal-error factories, a protocol ResponseError with and without the server-error code, and a
 * JSON parse error. Every body is expected as an indented JSON object with its keys in sorted
 * order, httpStatusCode always present, errorText only for non-empty text, and a final newline.
 */
#include "impl/JsonResponse.h"

#include "HttpResponse.h"

#include "framework/ResponseError.h"
#include "serialization/ArgList.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

namespace {

using client_server_protocol::ResponseError;
using http_request_processor_impl::JsonResponse;

// As the request processing sends it.
ResponseError serverError(const QString &text)
{
    // The serialized form is an int8 code followed by the text. It gives a ResponseError with the
    // server-error code, unlike the plain ResponseError(text) used for the 400 row.
    ArgList args;
    args.appendInt8(client_server_protocol::ResponseErrorCode::ServerError);
    args.appendString(text);
    return ResponseError::fromByteArray(args.toByteArray());
}

QJsonParseError parseErrorOf(const QByteArray &json)
{
    QJsonParseError error;
    // Only the parse error is kept; "{" is an unterminated object.
    QJsonDocument::fromJson(json, &error);
    return error;
}

TEST(JsonResponseTest, SendsStatusAndIndentedObjectInKeyOrder)
{
    const struct
    {
        const char *name;
        JsonResponse answer;
        int status;
        QByteArray body;
    } rows[] {
            {"default", JsonResponse(), 200, "{\n    \"httpStatusCode\": 200\n}\n"},
            {"members", JsonResponse(QJsonObject {{"zeta", 1}, {"alpha", "a"}}), 200,
             "{\n    \"alpha\": \"a\",\n    \"httpStatusCode\": 200,\n    \"zeta\": 1\n}\n"},
            {"bad request", JsonResponse::badRequest("Wrong request path"), 400,
             "{\n    \"errorText\": \"Wrong request path\",\n    \"httpStatusCode\": 400\n}\n"},
            {"internal error", JsonResponse::internalServerError("Cannot create RequestHandler for X"), 500,
             "{\n    \"errorText\": \"Cannot create RequestHandler for X\",\n    \"httpStatusCode\": 500\n}\n"},
            {"text with a success", JsonResponse(200, "note"), 200,
             "{\n    \"errorText\": \"note\",\n    \"httpStatusCode\": 200\n}\n"},
            {"empty text left out", JsonResponse(404, ""), 404, "{\n    \"httpStatusCode\": 404\n}\n"},
            {"protocol error", JsonResponse::ofResponseError(ResponseError("No such room")), 400,
             "{\n    \"errorText\": \"No such room\",\n    \"httpStatusCode\": 400\n}\n"},
            {"protocol server error", JsonResponse::ofResponseError(serverError("Disk failed")), 500,
             "{\n    \"errorText\": \"Disk failed\",\n    \"httpStatusCode\": 500\n}\n"},
            {"parse error", JsonResponse(parseErrorOf("{")), 400,
             "{\n    \"errorText\": \"JSON Parse Error: " + parseErrorOf("{").errorString().toUtf8()
                     + "\",\n    \"httpStatusCode\": 400\n}\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row writes into a fresh response, so no body carries over from a previous row.
        HttpResponse response(nullptr);
        row.answer.sendTo(&response);
        EXPECT_EQ(response.statusCode().value(), row.status);
        // isOk holds exactly for status 200. The "text with a success" row shows that error text
        // alone does not make an answer fail.
        EXPECT_EQ(row.answer.isOk(), row.status == 200);
        ASSERT_TRUE(response.messageBody());
        // Writing leaves the position at the end, so the body is rewound before reading.
        response.messageBody()->seek(0);
        EXPECT_EQ(response.messageBody()->readAll(), row.body);
    }
}

// A member of that name in the body gives way to the real status.
TEST(JsonResponseTest, StatusReplacesAMemberOfTheSameName)
{
    QJsonObject body {{"httpStatusCode", 7}};
    HttpResponse response(nullptr);
    // The body's 7 must come out as 200, the status of a default answer.
    JsonResponse(body).sendTo(&response);
    response.messageBody()->seek(0);
    EXPECT_EQ(response.messageBody()->readAll(), "{\n    \"httpStatusCode\": 200\n}\n");
}

} // namespace
