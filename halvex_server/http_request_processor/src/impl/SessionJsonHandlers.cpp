/*
 * Defines the Web API handlers for login, logout, server health and status, along with the
 * factories that the route table calls. Logout and server health are ProtocolJsonRequestHandler
 * instantiations built from the free functions below. Login also builds on them but overrides
 * answer creation: it hides the reason for a failure, gives back the admission ticket and always
 * sets the session cookie. Status sends no protocol request and answers from the caller's
 * authentication.
 */
#include "impl/HalvexUserSessionIdCookie.h"
#include "impl/JsonEntityWriters.h"
#include "impl/ProtocolJsonRequestHandler.h"
#include "impl/WebApiJsonHandlers.h"

#include "messages/server_administration/ServerHealthRequest.h"
#include "messages/server_administration/ServerHealthResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"

#include "measurements/HalvexServerHealth.h"

#include "AdmissionTicket.h"
#include "HalvexServer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QJsonDocument>

namespace http_request_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::ClientType;

namespace {

// A body that is no JSON at all is no login; any other shape is one, with
// whatever name and password it holds (empty when missing).
std::unique_ptr<Request> loginRequest(const JsonRequestHandler &handler)
{
    // The whole body is parsed here; its route caps it at maxLoginBodySize before it is read.
    const QJsonDocument document = QJsonDocument::fromJson(handler.context()->request()->body());
    if (document.isNull())
        return nullptr;
    // A JSON array also gets here and yields an empty object, so the name and password are both
    // empty.
    const QJsonObject object = document.object();
    return std::make_unique<LoginRequest>(
        Request::nextRequestId(), object.value(QLatin1String("userName")).toString(),
        object.value(QLatin1String("password")).toString(), ClientType::Web, QString(), false);
}

QJsonObject loginJson(const JsonRequestHandler &, const LoginResponse &response)
{
    // The session id is written through hexToJson, the same way GET status writes it.
    return {{QStringLiteral("userId"), response.userId()},
            {QStringLiteral("userSessionId"), hexToJson(response.userSessionId())}};
}

std::unique_ptr<Request> logoutRequest(const JsonRequestHandler &)
{
    return std::make_unique<LogoutRequest>(Request::nextRequestId());
}

std::unique_ptr<Request> serverHealthRequest(const JsonRequestHandler &)
{
    return std::make_unique<ServerHealthRequest>(0);
}

// The network throughput and the counts of the response stay out.
QJsonObject serverHealthJson(const JsonRequestHandler &, const ServerHealthResponse &response)
{
    const persistent_data_entities::HalvexServerHealth &health = response.halvexServerHealth();
    return {
        {QStringLiteral("uptime"), health.serverUptimeInMillis()},
        {QStringLiteral("timestamp"), health.samplingTimestampInMillis()},
        {QStringLiteral("totalDiskSpace"), health.totalDiskSpaceInBytes()},
        {QStringLiteral("diskSpaceUsedByDatabase"), health.diskSpaceUsedByDatabaseInBytes()},
        {QStringLiteral("diskSpaceUsedByAttachments"), health.diskSpaceUsedByAttachmentsInBytes()},
        {QStringLiteral("totalRam"), health.totalRamInBytes()},
        {QStringLiteral("freeRam"), health.freeRamInBytes()},
        {QStringLiteral("ramUsedByCurrentProcess"), health.ramUsedByCurrentProcessInBytes()},
        {QStringLiteral("totalCpuUsage"), health.totalCpuUsageInPercents()},
        {QStringLiteral("cpuUsageByCurrentProcess"), health.cpuUsageByCurrentProcessInPercents()},
        {QStringLiteral("cpuUsageByMainThread"), health.cpuUsageByMainThreadInPercents()},
        {QStringLiteral("serverVersion"), response.halvexServerVersion()},
        {QStringLiteral("minProtocolVersion"), response.halvexServerMinProtocolVersion()},
        {QStringLiteral("maxProtocolVersion"), response.halvexServerMaxProtocolVersion()}};
}

// Every failed login, whatever the reason, answers alike: a caller learns
// nothing about which user names exist.
class PostLoginJsonRequestHandler
    : public ProtocolJsonRequestHandler<LoginResponse, loginRequest, loginJson>
{
protected:
    JsonResponse createHttpResponse(const Response &response) override
    {
        // Short-circuiting means loginOf's unchecked cast is only reached once the type has been
        // confirmed.
        if (!isExpected(response) || loginOf(response).status() != LoginResponseStatus::Success)
            return JsonResponse(401, QStringLiteral("The username or password is invalid."));
        // This takes the generic protocol path, which checks the type again before it builds the
        // success answer.
        return ProtocolJsonRequestHandler::createHttpResponse(response);
    }

    // The cookie goes with every login answer: after a failed one it is
    // empty, and a browser's stale session cookie is replaced.
    void onResponseCreated(std::unique_ptr<Response> response) override
    {
        // Checked once for reuse below; a response of another type gets an empty cookie and the
        // 401 answer.
        const bool isLogin = isExpected(*response);
        // The connection of a good login counts no more among those that
        // have not logged in.
        if (isLogin && loginOf(*response).status() == LoginResponseStatus::Success && context())
            AdmissionTicket::giveBackOf(context()->request()->device());
        const HalvexUserSessionIdCookie cookie(isLogin ? loginOf(*response).userSessionId()
                                                       : QByteArray());
        // The answer is built now because the response is owned by this call and is destroyed when
        // the call returns; the lambda captures copies of the cookie and the answer.
        const JsonResponse answer = createHttpResponse(*response);
        answerWith([cookie, answer](HttpResponse *httpResponse) {
            // The cookie header is set before sendTo sends the body.
            cookie.writeTo(httpResponse);
            answer.sendTo(httpResponse);
        });
    }

private:
    static const LoginResponse &loginOf(const Response &response)
    {
        // The cast is unchecked; every caller has passed isExpected first.
        return static_cast<const LoginResponse &>(response);
    }
};

// Who the caller is, known from the authentication alone.
class GetStatusJsonRequestHandler : public JsonRequestHandler
{
public:
    void processRequest() override
    {
        // userId() and userSessionId() come from the authentication; the status row requires
        // authentication, so they are set.
        answer(JsonResponse(QJsonObject {{QStringLiteral("userId"), userId()},
                                         {QStringLiteral("userSessionId"), hexToJson(userSessionId())}}));
    }
};

using PostLogoutJsonRequestHandler = ProtocolJsonRequestHandler<LogoutResponse, logoutRequest>;
using GetServerHealthJsonRequestHandler
    = ProtocolJsonRequestHandler<ServerHealthResponse, serverHealthRequest, serverHealthJson>;

} // namespace

// Each factory returns a new handler that the caller owns.
JsonRequestHandler *createPostLoginJsonRequestHandler()
{
    return new PostLoginJsonRequestHandler;
}

JsonRequestHandler *createPostLogoutJsonRequestHandler()
{
    return new PostLogoutJsonRequestHandler;
}

JsonRequestHandler *createGetServerHealthJsonRequestHandler()
{
    return new GetServerHealthJsonRequestHandler;
}

JsonRequestHandler *createGetStatusJsonRequestHandler()
{
    return new GetStatusJsonRequestHandler;
}

} // namespace http_request_processor_impl
