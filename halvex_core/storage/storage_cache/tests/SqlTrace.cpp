/*
 * Implements SqlTrace on sqlite3_trace_v2. attach looks up the Qt connection named by the database
 * path, takes its raw sqlite3 handle and registers onStatement with this object as context.
 * onStatement then appends each statement's SQL text to m_statements until detach unregisters the
 * callback.
 */
#include "SqlTrace.h"

#include <QSqlDatabase>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

void SqlTrace::attach(const QString &databasePath)
{
    // The false argument looks the connection up without opening it, and the driver handle is a
    // QVariant holding the sqlite3 pointer.
    const QVariant handle = QSqlDatabase::database(databasePath, false).driver()->handle();
    m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    // With SQLITE_TRACE_STMT, SQLite passes the statement's SQL text as the callback's last
    // argument.
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &SqlTrace::onStatement, this);
}

void SqlTrace::detach()
{
    // Without an attached handle there is no callback to unregister, so repeated calls to detach
    // do nothing.
    if (m_handle)
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    m_handle = nullptr;
}

QStringList SqlTrace::selects() const
{
    // Keeps only statements that begin with SELECT after optional whitespace, in any letter case.
    return m_statements.filter(QRegularExpression(QStringLiteral("^\\s*SELECT"),
                                                  QRegularExpression::CaseInsensitiveOption));
}

int SqlTrace::onStatement(unsigned, void *context, void *, void *sqlText)
{
    static_cast<SqlTrace *>(context)->m_statements.append(
        QString::fromUtf8(static_cast<const char *>(sqlText)));
    return 0;
}
