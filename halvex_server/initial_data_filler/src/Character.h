#pragma once

#include <QByteArray>
#include <QString>

namespace initial_data_filler_impl {

// A test user in the making: login and nickname from a picture's file name,
// and the picture. The null form stands for "no picture files at all".
struct Character
{
    bool isNull = true;
    QString userName;
    QString nickname;
    QString picturePath;

    // Empty when there is no picture or it cannot be read (logged).
    QByteArray readPicture() const;
};

} // namespace initial_data_filler_impl
