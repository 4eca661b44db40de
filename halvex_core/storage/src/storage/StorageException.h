#pragma once

#include "storage/StorageFailureCause.h"

#include <QString>

namespace storage {

// The one exception of the storage layer, thrown by value and caught by const
// reference. It derives from no standard exception on purpose: a handler for
// std::exception must not swallow a database failure.
//
// where: the qualified name of the raising function, ":" and its source line,
// as in "storage_impl::UserDaoImpl::insertUser:120".
// what: the SQL error text of the failed statement or a fixed text of the
// raising operation.
// cause: what the database's error says of the failure; Other where it says
// nothing of the disk or the file.
class StorageException
{
public:
    StorageException(const QString &where, const QString &what,
                     StorageFailureCause cause = StorageFailureCause::Other);

    const QString &where() const { return m_where; }
    const QString &what() const { return m_what; }
    StorageFailureCause cause() const { return m_cause; }

    // "StorageException at " + where + " - " + what
    QString toString() const;

private:
    QString m_where;
    QString m_what;
    StorageFailureCause m_cause;
};

} // namespace storage
