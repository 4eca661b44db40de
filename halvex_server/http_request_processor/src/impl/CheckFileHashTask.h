#pragma once

#include "impl/JsonRequestHandlerTask.h"
#include "impl/UploadedFile.h"

class FileHashCalculator;

namespace http_request_processor_impl {

// Compares an uploaded file's SHA-1, computed on the file hash thread, with
// the one its client gave: a file that arrived damaged fails the request
// (400) before anything of it is stored.
class CheckFileHashTask : public JsonRequestHandlerTask
{
public:
    CheckFileHashTask(const UploadedFile &file, JsonRequestHandler *handler);

    void start() override;

private:
    void onHashCalculated();

    UploadedFile m_file;
    FileHashCalculator *m_calculator = nullptr;
};

} // namespace http_request_processor_impl
