/*
 * Reads the whole picture file; an empty path or a failed read leaves the result empty.
 */
#include "Character.h"

#include "misc/FileUtil.h"

namespace initial_data_filler_impl {

QByteArray Character::readPicture() const
{
    QByteArray picture;
    if (!picturePath.isEmpty())
        FileUtil::readAll(picturePath, &picture);
    return picture;
}

} // namespace initial_data_filler_impl
