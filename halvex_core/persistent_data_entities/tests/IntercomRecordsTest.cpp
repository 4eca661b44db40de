/*
 * Tests the intercom records. UserIntercomSummary normalizes its room lists through IntercomPeers,
 * compares field by field with !=, and prints each of its four peer lists in its text form.
 * SvcVideoFrame has a default null form and a text form that reports how many layers a frame has
 * rather than what they hold.
 */
#include "intercom/SvcVideoFrame.h"
#include "intercom/UserIntercomSummary.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace persistent_data_entities;

TEST(IntercomRecordsTest, SummaryKeepsRoomListsAscendingWithoutRepeats)
{
    const UserIntercomSummary repeated(1, IntercomPeers({5, 3, 5}), {}, {}, {});
    EXPECT_EQ(repeated.peersToReceiveAudioFrom().roomIds(), QList<qint64>({3, 5}));
    // Built directly from {3, 5}, the summary equals the one built from {5, 3, 5}, so comparison
    // sees only the normalized lists.
    EXPECT_FALSE(repeated != UserIntercomSummary(1, IntercomPeers({3, 5}), {}, {}, {}));
    // The same peers placed in the second list instead of the first make the summaries differ, so
    // each list position is compared on its own.
    EXPECT_TRUE(repeated != UserIntercomSummary(1, {}, IntercomPeers({3, 5}), {}, {}));
    // A default summary is the null one and differs from user 0 with four empty lists, so nullness
    // is a separate state and not just zero values.
    EXPECT_TRUE(UserIntercomSummary() != UserIntercomSummary(0, {}, {}, {}, {}));
}

TEST(IntercomRecordsTest, TextForms)
{
    EXPECT_EQ(IntercomPeers().toString(), "IntercomPeers[m_roomIds={}]");
    EXPECT_EQ(UserIntercomSummary().toString(), "UserIntercomSummary[Null]");
    EXPECT_EQ(
        UserIntercomSummary(4, IntercomPeers({2}), {}, {}, IntercomPeers({1, 9})).toString(),
        "UserIntercomSummary[m_userId=4, m_peersToReceiveAudioFrom=IntercomPeers[m_roomIds={2}], "
        "m_peersToStreamAudioTo=IntercomPeers[m_roomIds={}], "
        "m_peersToReceiveCameraFrom=IntercomPeers[m_roomIds={}], "
        "m_peersToStreamCameraTo=IntercomPeers[m_roomIds={1, 9}]]");
}

TEST(IntercomRecordsTest, VideoFrames)
{
    const SvcVideoFrame null;
    // A default frame reports a size of -1 by -1, the same as a default QSize.
    EXPECT_EQ(null.originalSize(), QSize(-1, -1));
    EXPECT_TRUE(null.layers().isEmpty());
    EXPECT_EQ(null.toString(),
              "SvcVideoFrame[m_sequenceNumber=0, m_isKeyFrame=false, "
              "m_layers.size()=0, m_originalSize=QSize[-1x-1]]");
    const SvcVideoFrame frame(7, true, {{QSize(2, 2), 1, "a"}, {QSize(4, 4), 2, "bc"}},
                              QSize(4, 4));
    // Only the number of layers appears in the text form, not their sizes or bytes.
    EXPECT_EQ(frame.toString(),
              "SvcVideoFrame[m_sequenceNumber=7, m_isKeyFrame=true, "
              "m_layers.size()=2, m_originalSize=QSize[4x4]]");
}

} // namespace
