#pragma once

#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

// A storage over a fresh database file in a temporary folder.
class StorageFixture : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        open();
    }

    void TearDown() override
    {
        m_storage.reset();
        LogCapturingTest::TearDown();
    }

    QString databasePath() { return tempPath() + QStringLiteral("/halvex_server_database_v9.db"); }

    void open()
    {
        m_storage = std::make_unique<storage_impl::StorageImpl>(databasePath(), nullptr);
    }

    void reopen()
    {
        m_storage.reset();
        open();
    }

    // Lets the event loop run once, which commits the turn's transaction.
    static void endTurn() { QCoreApplication::processEvents(); }

    // Runs raw SQL on the storage's own connection.
    QSqlQuery sql(const QString &text)
    {
        QSqlQuery query(QSqlDatabase::database(databasePath(), false));
        query.exec(text);
        return query;
    }

    // The first column of every row of the raw query.
    QStringList column0(const QString &text)
    {
        QSqlQuery query = sql(text);
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

    std::unique_ptr<storage_impl::StorageImpl> m_storage;
};
