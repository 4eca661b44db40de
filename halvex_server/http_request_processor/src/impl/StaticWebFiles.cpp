#include "impl/StaticWebFiles.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Q_INIT_RESOURCE must be used outside any namespace. In a static library it
// also keeps the resource data from being dropped by the linker.
static void registerHttpRequestProcessorResources()
{
    Q_INIT_RESOURCE(http_request_processor);
}

namespace http_request_processor_impl {

namespace {

const QString resourcePrefix = QStringLiteral(":/http_request_processor_impl");

bool isStaticPath(const QString &path)
{
    // The dots are pattern dots, as they always were: "/xhtml" is a static path.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QStringLiteral(R"(^/$|^\S+.html$|^\S+.js$|^\S+.css$|^\S+.ico$)")));
    return pattern.match(path).hasMatch();
}

// Browsers refuse module scripts and style sheets without their type.
QString contentTypeOf(const QString &fileName)
{
    static const struct
    {
        const char *extension;
        const char *contentType;
    } types[] {
            {".html", "text/html; charset=utf-8"},
            {".js", "text/javascript"},
            {".css", "text/css"},
            {".ico", "image/x-icon"},
    };
    for (const auto &type : types) {
        if (fileName.endsWith(QLatin1String(type.extension)))
            return QLatin1String(type.contentType);
    }
    return QString();
}

void sendNotFound(HttpResponse *response, const QString &path)
{
    response->setStatusCode(404);
    response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
    response->sendMessageBody((QStringLiteral("Resource not found: ") + path).toUtf8());
}

void sendHtmlPage(HttpResponse *response, int statusCode, const QString &text)
{
    const QString page = QStringLiteral("<html>\r\n<body>\r\n") + text
                       + QStringLiteral("\r\n</body>\r\n</html>\r\n");
    response->setStatusCode(statusCode);
    response->setContentType(QStringLiteral("text/html; charset=utf-8"));
    response->sendMessageBody(page.toUtf8());
}

void setContentTypeOf(const QString &fileName, HttpResponse *response)
{
    const QString contentType = contentTypeOf(fileName);
    if (!contentType.isNull())
        response->setContentType(contentType);
}

void serveResourceFile(const QString &path, HttpResponse *response)
{
    // Resource paths are cleaned too: ".." must not reach other libraries'
    // resources.
    const QString name = QDir::cleanPath(resourcePrefix + path);
    QFile file(name);
    const QByteArray content = name.startsWith(resourcePrefix + QLatin1Char('/'))
                                       && file.open(QIODevice::ReadOnly)
                                   ? file.readAll()
                                   : QByteArray();
    if (content.isEmpty()) {
        sendNotFound(response, path);
        return;
    }
    setContentTypeOf(name, response);
    response->sendMessageBody(content);
}

} // namespace

StaticWebFiles::StaticWebFiles(const QString &webRootDir)
    : m_webRoot(webRootDir)
{
    // Registering the same data again changes nothing.
    if (webRootDir.isEmpty())
        registerHttpRequestProcessorResources();
}

void StaticWebFiles::serve(HttpRequestContext *context) const
{
    const QString &requestPath = context->request()->path();
    if (!isStaticPath(requestPath)) {
        sendNotFound(context->response(), requestPath);
        return;
    }
    const QString path = requestPath == QLatin1String("/") ? QStringLiteral("/index.html")
                                                            : requestPath;
    if (m_webRoot.dir().isEmpty())
        serveResourceFile(path, context->response());
    else
        serveWebRootFile(path, context->response());
}

void StaticWebFiles::serveWebRootFile(const QString &path, HttpResponse *response) const
{
    const QString fileName
            = QFileInfo(QDir::cleanPath(m_webRoot.dir() + QLatin1Char('/') + path)).absoluteFilePath();
    const WebRoot::File found = m_webRoot.open(fileName, response);
    switch (found.lookup) {
    case WebRoot::Lookup::Opened:
        setContentTypeOf(fileName, response);
        if (found.file)
            response->setMessageBody(found.file);
        else
            response->sendMessageBody(found.content);
        return;
    // The answers name the path asked for; where the web root lies on the
    // server is for the log alone.
    case WebRoot::Lookup::Unreadable:
        qCritical() << "Cannot read file:" << fileName;
        sendHtmlPage(response, 500, QStringLiteral("Cannot read file: ") + path.toHtmlEscaped());
        return;
    case WebRoot::Lookup::NotFound:
        break;
    }
    sendHtmlPage(response, 404, QStringLiteral("Resource not found: ") + path.toHtmlEscaped());
}

} // namespace http_request_processor_impl
