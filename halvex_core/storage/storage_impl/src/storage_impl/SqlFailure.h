#pragma once

#include "storage_impl/SourcePlace.h"

#include <QString>

class QSqlError;
class QSqlQuery;

namespace storage_impl {

// The storage's one way of reporting a failure: StorageException with the
// place's where text, logged at critical level first where the operation
// reports its failures in the log.
class SqlFailure
{
public:
    SqlFailure() = delete;

    // Logs the text at critical level with the place as the log context, then throws.
    [[noreturn]] static void raiseLogged(const SourcePlace &place, const QString &what);
    [[noreturn]] static void raiseUnlogged(const SourcePlace &place, const QString &what);
    // Both throw with the sqlErrorToString text of the query's last error
    // when that error is valid, and return otherwise.
    static void checkLogged(const SourcePlace &place, const QSqlQuery &query);
    static void checkUnlogged(const SourcePlace &place, const QSqlQuery &query);
};

} // namespace storage_impl
