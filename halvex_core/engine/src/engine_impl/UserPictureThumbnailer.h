#pragma once

#include <QByteArray>
#include <QString>

namespace engine_impl {

// Turns a user picture, as a client sent it, into its 64 x 64 JPEG thumbnail,
// within bounds that keep a hostile picture from taking the main thread's
// time and memory: the picture's bytes, the pixel size its header declares and
// the pixel size it decodes to are each checked, the first two before decoding.
class UserPictureThumbnailer
{
public:
    UserPictureThumbnailer() = delete;

    // Why the picture is refused before decoding, from its size and header
    // alone; empty when it is within bounds (data that is no image at all is).
    static QString refusalBeforeDecoding(const QByteArray &imageData);
    // Empty, after a warning line with the reason, for a picture beyond the
    // bounds or that does not decode.
    static QByteArray thumbnailOf(qint64 userId, const QByteArray &imageData);
};

} // namespace engine_impl
