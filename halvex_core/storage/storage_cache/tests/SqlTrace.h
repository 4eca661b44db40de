#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Records every statement SQLite starts on one connection of the storage
// (trigger bodies included), so a test sees exactly which calls reached the
// database. Attach after the storage opened; the storage must be gone or
// detached before the trace is destroyed.
class SqlTrace
{
public:
    // The connection the storage registered under its database path.
    void attach(const QString &databasePath);
    void detach();

    const QStringList &statements() const { return m_statements; }
    QStringList selects() const;
    void clear() { m_statements.clear(); }

private:
    static int onStatement(unsigned type, void *context, void *statement, void *sqlText);

    sqlite3 *m_handle = nullptr;
    QStringList m_statements;
};
