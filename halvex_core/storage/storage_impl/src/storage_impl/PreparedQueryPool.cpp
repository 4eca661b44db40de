/*
 * Caches one prepared forward-only query per statement text, and opens the turn's transaction
 * before handing out any non-SELECT statement, cached or new.
 */
#include "storage_impl/PreparedQueryPool.h"

#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/SqlFailure.h"
#include "storage_impl/TransactionAutomator.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

namespace storage_impl {

namespace {

bool isQuery(const char *sql)
{
    // A null text counts as a write, and so does a lower-case "select " or a statement beginning
    // with WITH.
    return sql && std::strncmp(sql, "SELECT ", 7) == 0;
}

} // namespace

PreparedQueryPool::PreparedQueryPool(QSqlDatabase *database)
    : m_sqlDatabase(database)
    , m_transactionAutomator(std::make_unique<TransactionAutomator>(database))
{
}

PreparedQueryPool::~PreparedQueryPool()
{
    // The automator is reset first, so its pending commit runs while the pooled statements still
    // exist.
    m_transactionAutomator.reset();
    qDeleteAll(m_preparedQueries);
}

QSqlQuery *PreparedQueryPool::preparedQuery(const char *sql)
{
    if (!isQuery(sql))
        m_transactionAutomator->ensureTransaction();
    // A non-copying view of the text used for the lookup; a null text is looked up as empty.
    const QByteArray text = QByteArray::fromRawData(sql, sql ? qsizetype(std::strlen(sql)) : 0);
    if (QSqlQuery *query = m_preparedQueries.value(text))
        return query;

    auto query = std::make_unique<QSqlQuery>(*m_sqlDatabase);
    query->setForwardOnly(true);
    // On failure the unique_ptr frees the new query as the exception unwinds, so nothing enters
    // the pool.
    if (!query->prepare(QString::fromUtf8(text))) {
        const storage::StorageFailureCause cause
            = m_transactionAutomator->noteFailure(query->lastError());
        SqlFailure::raiseLogged(STORAGE_SOURCE_PLACE,
                                QStringLiteral("QSqlQuery::prepare() failed; ")
                                    + sqlErrorToString(query->lastError()) + QStringLiteral("; ")
                                    + QString::fromUtf8(text),
                                cause);
    }
    // Keyed by a deep copy: the caller's text need not outlive the pool.
    QSqlQuery *pooled = query.release();
    m_preparedQueries.insert(QByteArray(text.constData(), text.size()), pooled);
    return pooled;
}

void PreparedQueryPool::finishActiveQueries()
{
    for (QSqlQuery *query : std::as_const(m_preparedQueries)) {
        // Only active SELECT statements are finished; pooled writes are left as they are.
        if (query->isActive() && query->isSelect())
            query->finish();
    }
}

} // namespace storage_impl
