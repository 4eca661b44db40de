#include "storage_impl/SqlFailure.h"

#include "storage/StorageException.h"
#include "storage_impl/SqlErrorToString.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

namespace storage_impl {

void SqlFailure::raiseLogged(const SourcePlace &place, const QString &what)
{
    QMessageLogger(place.file, place.line, place.function).critical() << what;
    raiseUnlogged(place, what);
}

void SqlFailure::raiseUnlogged(const SourcePlace &place, const QString &what)
{
    throw storage::StorageException(place.where(), what);
}

void SqlFailure::checkLogged(const SourcePlace &place, const QSqlQuery &query)
{
    if (query.lastError().isValid())
        raiseLogged(place, sqlErrorToString(query.lastError()));
}

void SqlFailure::checkUnlogged(const SourcePlace &place, const QSqlQuery &query)
{
    if (query.lastError().isValid())
        raiseUnlogged(place, sqlErrorToString(query.lastError()));
}

} // namespace storage_impl
