/*
 * Checks that StorageException is kept outside the std::exception hierarchy and that toString()
 * gives "StorageException at <where> - <what>" with both parts verbatim.
 */
#include "storage/StorageException.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

#include <exception>
#include <type_traits>

using storage::StorageException;

// A handler for std::exception up the stack must not swallow a database failure.
static_assert(!std::is_base_of_v<std::exception, StorageException>);

TEST(StorageExceptionTest, TextFormNamesPlaceAndMessage)
{
    const StorageException exception(QStringLiteral("storage_impl::UserDaoImpl::insertUser:42"),
                                     QStringLiteral("SQL statement syntax error; near \"X\""));

    EXPECT_EQ(exception.toString(),
              QStringLiteral("StorageException at storage_impl::UserDaoImpl::insertUser:42 - "
                             "SQL statement syntax error; near \"X\""));
}
