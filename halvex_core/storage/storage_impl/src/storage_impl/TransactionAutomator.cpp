#include "storage_impl/TransactionAutomator.h"

#include "storage/StorageException.h"
#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/SqlFailure.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace storage_impl {

TransactionAutomator::TransactionAutomator(QSqlDatabase *database)
    : m_database(database)
    , m_commitTimer(new QTimer(this))
{
    m_commitTimer->setSingleShot(true);
    m_commitTimer->setInterval(0);
    connect(m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commitTransaction);
}

TransactionAutomator::~TransactionAutomator()
{
    if (!m_commitTimer->isActive())
        return;
    m_commitTimer->stop();
    try {
        commitTransaction();
    } catch (const storage::StorageException &exception) {
        qCritical() << exception.toString();
    }
}

void TransactionAutomator::ensureTransaction()
{
    if (m_commitTimer->isActive())
        return;
    // Started before BEGIN runs, so a failed BEGIN still gets its COMMIT.
    m_commitTimer->start();
    QSqlQuery query(*m_database);
    query.exec(QStringLiteral("BEGIN TRANSACTION"));
    SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, query);
}

bool TransactionAutomator::isTransactionPending() const
{
    return m_commitTimer->isActive();
}

void TransactionAutomator::commitTransaction()
{
    // Also when called directly: the turn's transaction ends here either way.
    m_commitTimer->stop();
    QSqlQuery query(*m_database);
    query.exec(QStringLiteral("COMMIT"));
    if (!query.lastError().isValid()) {
        emit committed();
        return;
    }
    const QString errorText = sqlErrorToString(query.lastError());
    rollBackAfterFailedCommit();
    emit rolledBack();
    SqlFailure::raiseLogged(STORAGE_SOURCE_PLACE, errorText);
}

void TransactionAutomator::rollBackAfterFailedCommit()
{
    // SQLite keeps the transaction open after some failed COMMITs (a
    // deferred constraint, a busy file); left open, every later write would
    // join it and nothing would ever be stored again. When SQLite already
    // rolled back itself, this ROLLBACK fails harmlessly.
    QSqlQuery query(*m_database);
    query.exec(QStringLiteral("ROLLBACK"));
}

} // namespace storage_impl
