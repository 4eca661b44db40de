/*
 * Checks SeenIvWindow at the edges of its ring: a full window, one insert past full, two rounds
 * past it, and a clear followed by a refill.
 */
#include "udp_datagram_processor_impl/SeenIvWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using udp_datagram_processor_impl::SeenIvWindow;

constexpr int windowSize = SeenIvWindow::maxCount;

// A sealed part whose IV is told apart by its number.
QByteArray sealedWithIv(quint64 number)
{
    // insert reads the first 8 bytes as the key, so the number written there is all that tells IVs
    // apart.
    QByteArray sealed(24, 'x');
    std::memcpy(sealed.data(), &number, sizeof number);
    return sealed;
}

TEST(SeenIvWindowTest, KeepsTheNewestIvsAsTheWindowGoesRound)
{
    const struct
    {
        const char *what;
        int inserted;
        int probed;
        bool isNew;
    } cases[] = {
            {"the newest of a full window", windowSize, windowSize - 1, false},
            {"the oldest of a full window", windowSize, 0, false},
            {"the oldest after one more", windowSize + 1, 0, true},
            {"the second oldest after one more", windowSize + 1, 1, false},
            {"the oldest kept after two rounds", 2 * windowSize + 5, windowSize + 5, false},
            {"the one before it after two rounds", 2 * windowSize + 5, windowSize + 4, true},
    };
    // For 2 * windowSize + 5 inserts, the window holds the numbers windowSize + 5 up to 2 *
    // windowSize + 4. So windowSize + 4 was the last one evicted and counts as new.
    for (const auto &testCase : cases) {
        SeenIvWindow window;
        for (int i = 0; i < testCase.inserted; ++i)
            ASSERT_TRUE(window.insert(sealedWithIv(quint64(i)))) << testCase.what << " at " << i;
        EXPECT_EQ(window.count(), qMin(testCase.inserted, windowSize)) << testCase.what;
        EXPECT_EQ(window.insert(sealedWithIv(quint64(testCase.probed))), testCase.isNew)
                << testCase.what;
    }
}

TEST(SeenIvWindowTest, ClearedWindowForgetsEverythingAndFillsAgain)
{
    SeenIvWindow window;
    for (int i = 0; i < windowSize + 3; ++i)
        window.insert(sealedWithIv(quint64(i)));
    window.clear();
    EXPECT_EQ(window.count(), 0);
    for (int i = 0; i < windowSize; ++i)
        ASSERT_TRUE(window.insert(sealedWithIv(quint64(i)))) << i;
    EXPECT_FALSE(window.insert(sealedWithIv(0)));
    // After the refill the ring's oldest slot holds 0, so this insert evicts it, and 0 is new
    // again on the next line.
    EXPECT_TRUE(window.insert(sealedWithIv(quint64(windowSize))));
    EXPECT_TRUE(window.insert(sealedWithIv(0)));
}

} // namespace
