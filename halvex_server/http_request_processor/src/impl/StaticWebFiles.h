#pragma once

#include "impl/WebRoot.h"

#include <QString>

class HttpRequestContext;
class HttpResponse;

namespace http_request_processor_impl {

// The static web pages: the files of the web root directory when one is
// configured, else the compiled-in welcome page (index.html and
// styles.css). The paths served are "/" (as "/index.html") and those that
// end in .html, .js, .css or .ico after at least one non-blank character.
//
// A web root file is served only when its resolved path, symbolic links
// followed, lies inside the resolved web root; anything else is answered
// 404 as a missing file. Files are streamed, not read whole, with a
// Content-Type by their extension.
class StaticWebFiles
{
public:
    // webRootDir empty: the compiled-in pages.
    explicit StaticWebFiles(const QString &webRootDir);

    // Answers the request: a path that is not a static path, or a
    // compiled-in page that does not exist, gets the plain-text 404
    // "Resource not found: " + path.
    void serve(HttpRequestContext *context) const;

private:
    void serveWebRootFile(const QString &path, HttpResponse *response) const;

    WebRoot m_webRoot;
};

} // namespace http_request_processor_impl
