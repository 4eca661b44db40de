#include "HttpMultipartPart.h"

#include "impl/UnbufferedTemporaryFile.h"

QIODevice *HttpMultipartPart::body() const
{
    return m_bodyOwner.get();
}

bool HttpMultipartPart::hasBody() const
{
    const QIODevice *device = body();
    return device && device->isOpen() && device->size() > 0;
}

bool HttpMultipartPart::setBody(http_server_core_impl::UnbufferedTemporaryFile *file)
{
    m_bodyOwner.reset(file);
    return file && file->seek(0);
}
