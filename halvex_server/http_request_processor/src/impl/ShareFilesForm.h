#pragma once

#include "impl/UploadedFile.h"

#include <QList>
#include <QString>

class HttpMultipartPart;

namespace http_request_processor_impl {

class JsonResponse;

// The body of a share-files request: the message text from the first JSON
// part and the file parts, each with the SHA-1 of its bytes in 40 hex
// digits in a "Content-SHA1" part header. Parts that are neither are left
// alone, and so is a file part with no bytes.
struct ShareFilesForm
{
    QString text;
    QList<UploadedFile> files;

    // The form of the parts; on failure *error becomes the 400 answer that
    // says what is wrong with the body, and the form is empty. Reads the
    // message part, and nothing of the files but their headers.
    static ShareFilesForm parse(const QList<HttpMultipartPart> &parts, JsonResponse *error);
};

} // namespace http_request_processor_impl
