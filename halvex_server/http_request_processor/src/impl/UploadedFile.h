#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace http_request_processor_impl {

// A file part of a share-files body: its name, the SHA-1 the client gave
// for it (raw bytes) and its data, still in the part's temporary file, which
// stays on disk as long as the request or a copy of this holds it.
struct UploadedFile
{
    QString fileName;
    QByteArray checksum;
    std::shared_ptr<QTemporaryFile> content;
};

} // namespace http_request_processor_impl
