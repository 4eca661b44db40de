#pragma once

#include <QString>

class QSqlError;

namespace storage_impl {

// The one-line text of a failed statement that the storage logs and carries
// in StorageException: the error type's name, then "; " and each of the
// driver text, the database text and Qt's combined text that is not empty.
// The combined text repeats the other two; log readers know the format.
QString sqlErrorToString(const QSqlError &error);

} // namespace storage_impl
