#include "OpenSslExitCleanup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    OpenSslExitCleanup::leaveToTheSystem();
    // Death tests re-run the binary for each case, which stays sound when Qt
    // has already started threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
