/*
 * Turns a failed query into a StorageException. The automator is told of the error and gives its
 * cause, sqlErrorToString renders the error text, and the chosen raiser logs first or not before
 * throwing.
 */
#include "storage_impl/SqlFailure.h"

#include "storage/StorageException.h"
#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/TransactionAutomator.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace storage_impl {

using storage::StorageFailureCause;

void SqlFailure::raiseLogged(const SourcePlace &place, const QString &what,
                             StorageFailureCause cause)
{
    // The log line carries the place's file, line and function rather than this function's.
    QMessageLogger(place.file, place.line, place.function).critical() << what;
    raiseUnlogged(place, what, cause);
}

void SqlFailure::raiseUnlogged(const SourcePlace &place, const QString &what,
                               StorageFailureCause cause)
{
    // The exception carries the short where text: a qualified name and a line.
    throw storage::StorageException(place.where(), what, cause);
}

void SqlFailure::checkLogged(const SourcePlace &place, const QSqlQuery &query,
                             TransactionAutomator *automator)
{
    check(place, query, automator, &raiseLogged);
}

void SqlFailure::checkUnlogged(const SourcePlace &place, const QSqlQuery &query,
                               TransactionAutomator *automator)
{
    check(place, query, automator, &raiseUnlogged);
}

void SqlFailure::check(const SourcePlace &place, const QSqlQuery &query,
                       TransactionAutomator *automator, Raise raise)
{
    const QSqlError error = query.lastError();
    // Both arguments are evaluated before raise is called, so noteFailure runs, and may end the
    // process, before anything is logged or thrown.
    if (error.isValid())
        raise(place, sqlErrorToString(error), automator->noteFailure(error));
}

StorageFailureCause SqlFailure::causeOf(const QSqlError &error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    // A missing or non-numeric native code gives Other.
    if (!isNumber)
        return StorageFailureCause::Other;
    // The low byte is the primary result code, also of an extended one.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return StorageFailureCause::DiskFull;
    case SQLITE_IOERR:
        return StorageFailureCause::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StorageFailureCause::DatabaseDamaged;
    default:
        return StorageFailureCause::Other;
    }
}

} // namespace storage_impl
