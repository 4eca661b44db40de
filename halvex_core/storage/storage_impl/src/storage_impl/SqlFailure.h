#pragma once

#include "storage_impl/SourcePlace.h"

#include "storage/StorageFailureCause.h"

#include <QString>

class QSqlError;
class QSqlQuery;

namespace storage_impl {

class TransactionAutomator;

// The storage's one way of reporting a failure: StorageException with the
// place's where text and the cause the database gave, logged at critical
// level first where the operation reports its failures in the log.
class SqlFailure
{
public:
    SqlFailure() = delete;

    // Logs the text at critical level with the place as the log context, then throws.
    [[noreturn]] static void raiseLogged(const SourcePlace &place, const QString &what,
                                         storage::StorageFailureCause cause
                                         = storage::StorageFailureCause::Other);
    [[noreturn]] static void raiseUnlogged(const SourcePlace &place, const QString &what,
                                           storage::StorageFailureCause cause
                                           = storage::StorageFailureCause::Other);
    // Both return when the query's last error is not valid. Otherwise the
    // connection's automator hears of the error first (a damaged database
    // ends the process there), then they throw with the sqlErrorToString
    // text of the error and its cause.
    static void checkLogged(const SourcePlace &place, const QSqlQuery &query,
                            TransactionAutomator *automator);
    static void checkUnlogged(const SourcePlace &place, const QSqlQuery &query,
                              TransactionAutomator *automator);

    // SQLite's result code, as the driver gives it, read as a cause: full
    // disk, I/O error, damaged file or not a database, or none of these.
    static storage::StorageFailureCause causeOf(const QSqlError &error);

private:
    using Raise = void (*)(const SourcePlace &place, const QString &what,
                           storage::StorageFailureCause cause);
    static void check(const SourcePlace &place, const QSqlQuery &query,
                      TransactionAutomator *automator, Raise raise);
};

} // namespace storage_impl
