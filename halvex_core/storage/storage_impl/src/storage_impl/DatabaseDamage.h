#pragma once

#include <QString>

namespace storage_impl {

// A database file that SQLite found damaged, as the operator is told of it.
// Every write into such a file may spread the damage, so the server never
// writes into one: at start it refuses it, while running it ends.
class DatabaseDamage
{
public:
    DatabaseDamage() = delete;

    // "The database file \"PATH\" is damaged: PROBLEM"
    static QString describe(const QString &databaseFilePath, const QString &problem);
    // Logs the damage at critical level and ends the process at once through
    // the crash monitor (a crash report, no unwinding): no COMMIT, ROLLBACK
    // or shutdown snapshot follows, nor any other write of this process.
    [[noreturn]] static void endProcess(const QString &databaseFilePath, const QString &problem);
};

} // namespace storage_impl
