/*
 * Tests of the user picture engine: thumbnails made from stored pictures, time stamps and change
 * events, refusal of oversized pictures, thumbnail caching, and the pictures checksum. Pictures
 * are built in memory by encoding a filled image. Storage is sometimes written directly through
 * the DAO, to show what the engine sees when it did not make the change itself.
 */
#include "EngineFixture.h"

#include "engine/UserPictureEngine.h"

#include "prime/ManualClock.h"
#include "storage/UserPictureDao.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

using namespace persistent_data_entities;

// Encodes a solid image of the given size in the named Qt image format, giving real picture bytes
// without any files.
QByteArray encodedImage(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture whose header declares 30000 x 30000 pixels: a few bytes that
// would ask for gigabytes once decoded.
QByteArray pictureDeclaringHugeSize()
{
    return QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, 'x');
}

class UserPictureEngineTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        storeUser(1, QStringLiteral("ann"));
    }

    engine::UserPictureEngine *pictures() { return m_engine->userPictureEngine(); }

    ManualClock m_clock;
};

// One parameter of the thumbnail test; label becomes the suffix of the test's name.
struct ThumbnailCase
{
    const char *label;
    QByteArray imageData;
    bool hasThumbnail;
};

class PictureThumbnailTest : public UserPictureEngineTest,
                             public ::testing::WithParamInterface<ThumbnailCase>
{
};

TEST_P(PictureThumbnailTest, IsA64By64JpegOrEmpty)
{
    // The image data is stored as given even when it cannot be decoded.
    pictures()->setUserPictureImageData(1, GetParam().imageData, {});
    EXPECT_EQ(pictures()->findUserPictureByUserId(1).imageData(), GetParam().imageData);
    const QByteArray thumbnail = pictures()->userThumbnailByUserId(1);
    if (!GetParam().hasThumbnail) {
        EXPECT_TRUE(thumbnail.isEmpty());
        return;
    }
    QBuffer buffer;
    buffer.setData(thumbnail);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    // A wide 300 x 100 JPEG and a small 20 x 90 PNG both come out as exactly 64 x 64 JPEG
    // thumbnails.
    EXPECT_EQ(reader.read().size(), QSize(64, 64));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureThumbnailTest,
    ::testing::Values(ThumbnailCase {"Jpeg", encodedImage(QSize(300, 100), "JPEG"), true},
                      ThumbnailCase {"Png", encodedImage(QSize(20, 90), "PNG"), true},
                      ThumbnailCase {"Garbage", QByteArray("not a picture at all"), false},
                      ThumbnailCase {"Empty", QByteArray(), false}),
    [](const ::testing::TestParamInfo<ThumbnailCase> &info) {
        // Test names must be alphanumeric, which each label is.
        return std::string(info.param.label);
    });

TEST_F(UserPictureEngineTest, SettingStampsTimesAndAnnouncesAChangeEachTime)
{
    pictures()->setUserPictureImageData(1, QByteArray("first"), {});
    const qint64 firstTime = m_clock.utcMillis();
    m_clock.advance(5000);
    pictures()->setUserPictureImageData(1, QByteArray("second"), {});

    const UserPicture stored = pictures()->findUserPictureByUserId(1);
    EXPECT_EQ(stored.imageData(), "second");
    // A second set keeps the first creation time and moves only the last-modified time, 5000 ms
    // later.
    EXPECT_EQ(stored.createdUtcMillis(), firstTime);
    EXPECT_EQ(stored.lastModifiedUtcMillis(), firstTime + 5000);
    EXPECT_EQ(pictures()->userPictureLastModifiedUtcMillisByUserId(1), firstTime + 5000);
    EXPECT_EQ(pictures()->userPictureCount(), 1);
    // Each set announces one change, even for the same user.
    EXPECT_EQ(m_events,
              QStringList({"UserPictureChangedEngineEvent[m_userId=1]",
                           "UserPictureChangedEngineEvent[m_userId=1]"}));
}

TEST_F(UserPictureEngineTest, AnUnknownUserGetsNoPictureNoThumbnailAndNoEvent)
{
    pictures()->setUserPicture(UserPicture(9, QByteArray("x"), {}, 1, 1));
    pictures()->setUserPictureImageData(9, QByteArray("x"), {});
    // Each of the two setters logs the unknown user once, giving a count of 2.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("User not found by userId=9.")), 2);
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(pictures()->userPictureCount(), 0);
    EXPECT_TRUE(pictures()->userThumbnailByUserId(9).isEmpty());
    // With no picture the last-modified time is -1.
    EXPECT_EQ(pictures()->userPictureLastModifiedUtcMillisByUserId(9), -1);
}

TEST_F(UserPictureEngineTest, PicturesBeyondTheBoundsAreRefusedBeforeDecoding)
{
    const QList<QByteArray> tooLarge {pictureDeclaringHugeSize(),
                                      QByteArray(16 * 1024 * 1024 + 1, 'x')};
    for (const QByteArray &imageData : tooLarge) {
        // The log is cleared per case, so each call must log its refusal exactly once.
        logs().clear();
        pictures()->setUserPictureImageData(1, imageData, {});
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("User picture refused for userId=1:")),
                  1);
    }
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(pictures()->userPictureCount(), 0);

    // A picture stored before the bounds existed still makes no thumbnail.
    m_storage->userPictureDao()->insertUserPicture(
        UserPicture(1, pictureDeclaringHugeSize(), {}, 1, 1));
    // The engine does not refuse the picture here but logs a warning and gives an empty thumbnail.
    EXPECT_TRUE(pictures()->userThumbnailByUserId(1).isEmpty());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("No thumbnail for userId=1:")),
              1);
}

TEST_F(UserPictureEngineTest, ThumbnailsAreCachedUntilThePictureChanges)
{
    EXPECT_TRUE(pictures()->userThumbnailByUserId(1).isEmpty());
    // Stored behind the engine's back: the cached empty thumbnail stays.
    m_storage->userPictureDao()->insertUserPicture(
        UserPicture(1, encodedImage(QSize(8, 8), "PNG"), {}, 1, 1));
    // The first lookup cached an empty thumbnail. A write made straight through the DAO does not
    // reach the cache.
    EXPECT_TRUE(pictures()->userThumbnailByUserId(1).isEmpty());

    // Setting through the engine replaces the cached thumbnail.
    pictures()->setUserPictureImageData(1, encodedImage(QSize(8, 8), "PNG"), {});
    EXPECT_FALSE(pictures()->userThumbnailByUserId(1).isEmpty());

    pictures()->deleteUserPicture(1);
    pictures()->deleteUserPicture(1);
    EXPECT_TRUE(pictures()->userThumbnailByUserId(1).isEmpty());
    // Deleting twice announces twice; mid(1) skips the change event of the earlier set.
    EXPECT_EQ(eventNames().mid(1),
              QStringList({"UserPictureDeletedEngineEvent", "UserPictureDeletedEngineEvent"}));
}

TEST_F(UserPictureEngineTest, ChecksumFollowsThePicturesTimes)
{
    const QByteArray none = pictures()->usersPicturesChecksumByUsersIds({1});
    pictures()->setUserPicture(UserPicture(1, QByteArray("x"), {}, 1, 1));
    const QByteArray first = pictures()->usersPicturesChecksumByUsersIds({1});
    // Only the last time argument changes, from 1 to 2, with the same bytes.
    pictures()->setUserPicture(UserPicture(1, QByteArray("x"), {}, 1, 2));
    const QByteArray second = pictures()->usersPicturesChecksumByUsersIds({1});
    // The checksum is 20 bytes. It differs between no picture and a picture, and between the two
    // time values.
    EXPECT_EQ(first.size(), 20);
    EXPECT_NE(first, none);
    EXPECT_NE(first, second);
}

} // namespace
