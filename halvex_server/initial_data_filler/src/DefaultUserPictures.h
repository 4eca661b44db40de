#pragma once

#include <QByteArray>

// The compiled-in pictures of the default accounts, read once per process. A
// picture that cannot be read is empty.
class DefaultUserPictures
{
public:
    static const DefaultUserPictures &instance();

    QByteArray adminUserPicture;
    QByteArray bobUserPicture;
    QByteArray aliceUserPicture;

private:
    DefaultUserPictures();
};
