/*
 * Collects crash report texts for an administrator: it walks the logger's report files from the
 * end of the list backward, reads each one as UTF-8 and answers with at most the request's limit
 * of them.
 */
#include "impl/handlers/ServerCrashReportsRequestHandler.h"

#include "messages/server_administration/ServerCrashReportsResponse.h"

#include "ApplicationLogger.h"

#include <QFile>

namespace network_message_processor_impl {

using namespace client_server_protocol;

// Unreadable reports are skipped and do not count.
Response *ServerCrashReportsRequestHandler::handle()
{
    const QFileInfoList files = ApplicationLogger::instance()->crashReportFiles();
    QStringList reports;
    // The limit is checked before each file is opened. With a limit of 2 over files a, b, c where
    // c cannot be opened, the answer is b then a. A limit of zero or less gives an empty list.
    for (auto file = files.crbegin(); file != files.crend() && reports.size() < request().limit(); ++file) {
        QFile report(file->absoluteFilePath());
        if (!report.open(QIODevice::ReadOnly))
            continue;
        // Each text is its absolute path, a CRLF blank line, then the file's whole content.
        reports.append(QStringLiteral("File: ") + file->absoluteFilePath() + QStringLiteral("\r\n\r\n")
                       + QString::fromUtf8(report.readAll()));
    }
    return new ServerCrashReportsResponse(request().requestId(), reports);
}

} // namespace network_message_processor_impl
