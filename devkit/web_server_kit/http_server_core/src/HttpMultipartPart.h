#pragma once

#include "HttpHeaders.h"
#include "HttpNameValuePairs.h"

#include <memory>

class QFile;

namespace http_server_core_impl {
class UnbufferedTemporaryFile;
}

// One part of a multipart/form-data body: its header block, the parameters
// of its Content-Disposition and its data in a temporary file. Copies share
// the file; it is removed from disk with the last copy. The file is closed:
// whoever reads it opens it, and closes it again when done, so that parts
// waiting for their turn hold no descriptor.
class HttpMultipartPart
{
public:
    const HttpHeaders &headers() const { return m_headers; }
    const HttpNameValuePairs &dispositionParameters() const { return m_dispositionParameters; }
    // The part's data; null when the part has none.
    QFile *body() const { return m_bodyOwner.get(); }
    // Keeps the file alive beyond the request, for a caller that copies it
    // later.
    std::shared_ptr<QFile> bodyOwner() const { return m_bodyOwner; }
    // A body that is not empty.
    bool hasBody() const;

    void setHeaders(const HttpHeaders &headers) { m_headers = headers; }
    void setDispositionParameters(const HttpNameValuePairs &parameters)
    {
        m_dispositionParameters = parameters;
    }
    // Takes the file with all its data written, closes it for good (its
    // descriptor is freed) and keeps it on disk as long as a copy of the
    // part holds it. False for no file.
    bool setBody(std::unique_ptr<http_server_core_impl::UnbufferedTemporaryFile> file);

private:
    HttpHeaders m_headers;
    HttpNameValuePairs m_dispositionParameters;
    std::shared_ptr<QFile> m_bodyOwner;
};
