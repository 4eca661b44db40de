#pragma once

#include <QString>

namespace attachment_file_storage {
class AttachmentFileServer;
}

// Gives a database without any user its first data: the default accounts and
// the welcome room (DefaultInitialDataFiller) when no test-data configuration
// is named, else generated test data (InitialTestDataFiller), which goes on
// from the event loop after this returns. A database that holds a user is
// left alone, whatever else is asked, and the configuration is not read.
// Returns false, after a critical log line, when the test-data configuration
// is missing or malformed.
bool fillInitialDataIfEmpty(const QString &testDataFillerConfigPath, bool cloud,
                            attachment_file_storage::AttachmentFileServer *server);
