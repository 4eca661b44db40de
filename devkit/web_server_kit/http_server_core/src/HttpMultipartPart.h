#pragma once

#include "HttpHeaders.h"
#include "HttpNameValuePairs.h"

#include <memory>

class QIODevice;
class QTemporaryFile;

namespace http_server_core_impl {
class UnbufferedTemporaryFile;
}

// One part of a multipart/form-data body: its header block, the parameters
// of its Content-Disposition and its data in a temporary file. Copies share
// the file; it is removed from disk with the last copy.
class HttpMultipartPart
{
public:
    const HttpHeaders &headers() const { return m_headers; }
    const HttpNameValuePairs &dispositionParameters() const { return m_dispositionParameters; }
    // The part's data, open read-write; null when the part has none.
    QIODevice *body() const;
    // Keeps the file alive beyond the request, for a caller that copies it
    // later.
    std::shared_ptr<QTemporaryFile> bodyOwner() const { return m_bodyOwner; }
    // A body that is open and not empty.
    bool hasBody() const;

    void setHeaders(const HttpHeaders &headers) { m_headers = headers; }
    void setDispositionParameters(const HttpNameValuePairs &parameters)
    {
        m_dispositionParameters = parameters;
    }
    // Takes shared ownership of the file and seeks it to its start; the
    // seek's result.
    bool setBody(http_server_core_impl::UnbufferedTemporaryFile *file);

private:
    HttpHeaders m_headers;
    HttpNameValuePairs m_dispositionParameters;
    std::shared_ptr<QTemporaryFile> m_bodyOwner;
};
