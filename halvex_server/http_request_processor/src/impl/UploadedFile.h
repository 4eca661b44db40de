#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

namespace http_request_processor_impl {

// A file part of a share-files body: its name, the SHA-1 the client gave
// for it (raw bytes) and its data, still in the part's temporary file, which
// stays on disk as long as the request or a copy of this holds it. The file
// is closed; whoever reads it opens it by its name.
struct UploadedFile
{
    QString fileName;
    QByteArray checksum;
    std::shared_ptr<QFile> content;
};

} // namespace http_request_processor_impl
