/*
 * Builds the operator's damage message and, while running, logs it and then ends the process
 * through the crash monitor, so nothing more is written.
 */
#include "storage_impl/DatabaseDamage.h"

#include "ExecutionMonitor.h"

#include <QDebug>

namespace storage_impl {

QString DatabaseDamage::describe(const QString &databaseFilePath, const QString &problem)
{
    return QStringLiteral("The database file \"%1\" is damaged: %2").arg(databaseFilePath, problem);
}

void DatabaseDamage::endProcess(const QString &databaseFilePath, const QString &problem)
{
    // The monitor receives the same full text as the critical log line.
    const QString text = describe(databaseFilePath, problem)
        + QStringLiteral(". The server stops writing to it and ends; restore the database from a "
                         "backup before the next start.");
    qCritical().noquote() << text;
    ExecutionMonitor::endProcessOnFatalError(text);
}

} // namespace storage_impl
