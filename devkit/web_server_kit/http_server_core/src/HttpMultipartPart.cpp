#include "HttpMultipartPart.h"

#include "impl/PartDataFile.h"
#include "impl/UnbufferedTemporaryFile.h"

bool HttpMultipartPart::hasBody() const
{
    return m_bodyOwner && m_bodyOwner->size() > 0;
}

// A temporary file that is closed keeps its descriptor (to reopen the same
// file); only its destruction frees it, and the file must then outlive it.
bool HttpMultipartPart::setBody(std::unique_ptr<http_server_core_impl::UnbufferedTemporaryFile> file)
{
    if (!file) {
        m_bodyOwner.reset();
        return false;
    }
    file->setAutoRemove(false);
    const QString fileName = file->fileName();
    file.reset();
    m_bodyOwner = std::make_shared<http_server_core_impl::PartDataFile>(fileName);
    return true;
}
