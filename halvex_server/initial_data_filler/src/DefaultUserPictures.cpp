#include "DefaultUserPictures.h"

#include "misc/FileUtil.h"

#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace. In a static library it
// also keeps the resource data from being dropped by the linker.
static void registerInitialDataFillerResources()
{
    Q_INIT_RESOURCE(initial_data_filler);
}

namespace {

QByteArray readPicture(const QString &fileName)
{
    QByteArray data;
    FileUtil::readAll(QStringLiteral(":/initial_data_filler/") + fileName, &data);
    return data;
}

} // namespace

const DefaultUserPictures &DefaultUserPictures::instance()
{
    static const DefaultUserPictures pictures;
    return pictures;
}

DefaultUserPictures::DefaultUserPictures()
{
    registerInitialDataFillerResources();
    adminUserPicture = readPicture(QStringLiteral("admin-user-picture.png"));
    bobUserPicture = readPicture(QStringLiteral("bob-user-picture.png"));
    aliceUserPicture = readPicture(QStringLiteral("alice-user-picture.png"));
}
