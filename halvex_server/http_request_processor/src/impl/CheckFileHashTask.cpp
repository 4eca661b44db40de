/*
 * Checks an uploaded file against the SHA-1 its client declared. start launches a
 * FileHashCalculator over the temporary upload file. onHashCalculated turns the outcome into the
 * task's single finish call: 500 on a read error, 400 on a mismatch, or an empty success answer.
 */
#include "impl/CheckFileHashTask.h"

#include "file_hash_calculator/FileHashCalculator.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>

namespace http_request_processor_impl {

CheckFileHashTask::CheckFileHashTask(const UploadedFile &file, JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_file(file)
{
}

void CheckFileHashTask::start()
{
    // The calculator has the task as its QObject parent, so it is destroyed with the task.
    m_calculator = new FileHashCalculator(QCryptographicHash::Sha1, m_file.content->fileName(), 0,
                                          -1, this);
    connect(m_calculator, &FileHashCalculator::finished, this, &CheckFileHashTask::onHashCalculated);
    m_calculator->start();
}

void CheckFileHashTask::onHashCalculated()
{
    if (m_calculator->error() != FileHashCalculatorError::NoError) {
        qCritical().noquote() << "Cannot read an uploaded file:" << m_calculator->error().name();
        finish(JsonResponse::internalServerError(QStringLiteral("Attachment data read error")));
    } else if (m_calculator->result() != m_file.checksum) {
        // A mismatch is the client's error; the answer carries the file's name so the caller can
        // tell which of several uploads failed.
        finish(JsonResponse::badRequest(QStringLiteral("Attachment hash mismatch: ") + m_file.fileName));
    } else {
        finish(JsonResponse());
    }
}

} // namespace http_request_processor_impl
