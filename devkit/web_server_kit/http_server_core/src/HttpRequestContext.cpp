/*
 * Ties a request and its newly created response into the server's object tree and forwards the
 * response's readiness as its own signal.
 */
#include "HttpRequestContext.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpServer.h"

HttpRequestContext::HttpRequestContext(HttpServer *server, HttpRequest *request)
    : QObject(server)
    , m_server(server)
    , m_request(request)
    , m_response(new HttpResponse(this))
{
    // Reparenting makes the request die with this context.
    m_request->setParent(this);
    connect(m_response, &HttpResponse::responseReady, this, &HttpRequestContext::responseReady);
}

void HttpRequestContext::acceptBody()
{
    emit bodyAccepted();
}

#include "moc_HttpRequestContext.cpp"
