#pragma once

#include <QObject>

class HttpRequest;
class HttpResponse;
class HttpServer;

// One request with its response. The connection owns it: it dies with the
// connection, possibly before the application answers, so code that answers
// later must hold it through a QPointer.
class HttpRequestContext : public QObject
{
    Q_OBJECT

public:
    // Takes the request as its child and creates the response.
    HttpRequestContext(HttpServer *server, HttpRequest *request);

    HttpServer *server() const { return m_server; }
    HttpRequest *request() const { return m_request; }
    HttpResponse *response() const { return m_response; }

    // For a context announced by HttpServer::httpRequestHead: its body may
    // be read. Once it has been, httpRequest announces this context again.
    void acceptBody();

signals:
    // Forwarded from the response.
    void responseReady();
    void bodyAccepted();

private:
    HttpServer *m_server;
    HttpRequest *m_request;
    HttpResponse *m_response;
};
