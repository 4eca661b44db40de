/*
 * Turns a JSON configuration file into a TestDataFillerConfig. Two tables map JSON keys to
 * pointers to members: one for lists of folders and one for integers. A new key needs one table
 * row plus its member and accessor. All keys are read into a local config, which reaches *out only
 * after every key and the minimum-to-maximum check pass.
 */
#include "TestDataFillerConfig.h"

#include "misc/FileUtil.h"
#include "prime/ToStringBuilder.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// Holds a key and a pointer to a folder-list member, so the loop can write config.*member.
struct FolderKey
{
    const char *key;
    QStringList TestDataFillerConfig::*member;
};

// Holds a key and a pointer to an integer member, the same way as FolderKey.
struct NumberKey
{
    const char *key;
    int TestDataFillerConfig::*member;
};

// Example: configError("texts_dirs", "must be an array of folder names") gives: Test data filler
// config: "texts_dirs" must be an array of folder names.
QString configError(const char *key, const char *problem)
{
    return QStringLiteral("Test data filler config: \"%1\" %2").arg(QLatin1String(key),
                                                                     QLatin1String(problem));
}

// A missing key returns true and leaves *out at its default. A present empty array replaces it
// with an empty list. One element that is not a string rejects the whole key, and *out is written
// only after every element passes.
bool readFolders(const QJsonObject &object, const char *key, const QString &dir,
                 QStringList *out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        qCritical().noquote() << configError(key, "must be an array of folder names");
        return false;
    }
    QStringList folders;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString()) {
            qCritical().noquote() << configError(key, "must be an array of folder names");
            return false;
        }
        // Joined to the configuration's folder even when absolute, so that
        // a configuration travels with its material.
        folders.append(dir + QLatin1Char('/') + element.toString());
    }
    *out = folders;
    return true;
}

// A missing key returns true and leaves *out alone.
bool readNumber(const QJsonObject &object, const char *key, int *out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    const double number = value.toDouble();
    if (!value.isDouble() || number != double(qint64(number))
        || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        qCritical().noquote() << configError(key, "must be an integer");
        return false;
    }
    *out = int(number);
    return true;
}

} // namespace

bool TestDataFillerConfig::fromJsonConfigFile(const QString &path, TestDataFillerConfig *out)
{
    // The tables are built once and shared by every call.
    static const FolderKey folderKeys[] = {
        {"characters_dirs", &TestDataFillerConfig::m_charactersDirs},
        {"public_room_names_dirs", &TestDataFillerConfig::m_publicRoomNamesDirs},
        {"texts_dirs", &TestDataFillerConfig::m_textsDirs},
        {"attachments_dirs", &TestDataFillerConfig::m_attachmentsDirs},
    };
    static const NumberKey numberKeys[] = {
        {"total_number_of_users", &TestDataFillerConfig::m_totalNumberOfUsers},
        {"min_users_in_public_room", &TestDataFillerConfig::m_minUsersInPublicRoom},
        {"max_users_in_public_room", &TestDataFillerConfig::m_maxUsersInPublicRoom},
        {"number_of_private_rooms_per_user", &TestDataFillerConfig::m_numberOfPrivateRoomsPerUser},
        {"total_number_of_public_rooms", &TestDataFillerConfig::m_totalNumberOfPublicRooms},
        {"total_number_of_text_messages", &TestDataFillerConfig::m_totalNumberOfTextMessages},
        {"total_number_of_attachments", &TestDataFillerConfig::m_totalNumberOfAttachments},
    };

    QByteArray bytes;
    if (!FileUtil::readAll(path, &bytes)) {
        qCritical() << "Cannot read config file:" << path;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCritical() << QStringLiteral("Json parse error: ") + parseError.errorString();
        return false;
    }
    if (!document.isObject()) {
        qCritical() << "Test data filler config is no JSON object:" << path;
        return false;
    }
    const QJsonObject object = document.object();
    // This is the folder that holds the file, which the folder entries are joined to.
    const QString dir = QFileInfo(path).absolutePath();
    TestDataFillerConfig config;
    // Reading stops at the first bad key. Later keys go unchecked, so only one critical line is
    // logged.
    for (const FolderKey &folderKey : folderKeys) {
        if (!readFolders(object, folderKey.key, dir, &(config.*folderKey.member)))
            return false;
    }
    for (const NumberKey &numberKey : numberKeys) {
        if (!readNumber(object, numberKey.key, &(config.*numberKey.member)))
            return false;
    }
    // Members are drawn from [min, max]: the range must not be empty.
    if (config.m_minUsersInPublicRoom > config.m_maxUsersInPublicRoom) {
        qCritical().noquote() << configError("min_users_in_public_room",
                                             "is above \"max_users_in_public_room\"");
        return false;
    }
    qDebug().noquote() << config.toString();
    *out = config;
    return true;
}

// Each folder list is shown as a single string with its entries joined by ", ".
QString TestDataFillerConfig::toString() const
{
    const QString separator = QStringLiteral(", ");
    return ToStringBuilder(QStringLiteral("TestDataFillerConfig"))
        .addString("m_charactersDirs", m_charactersDirs.join(separator))
        .addString("m_publicRoomNamesDirs", m_publicRoomNamesDirs.join(separator))
        .addString("m_textsDirs", m_textsDirs.join(separator))
        .addString("m_attachmentsDirs", m_attachmentsDirs.join(separator))
        .addInt("m_totalNumberOfUsers", m_totalNumberOfUsers)
        .addInt("m_minUsersInPublicRoom", m_minUsersInPublicRoom)
        .addInt("m_maxUsersInPublicRoom", m_maxUsersInPublicRoom)
        .addInt("m_numberOfPrivateRoomsPerUser", m_numberOfPrivateRoomsPerUser)
        .addInt("m_totalNumberOfPublicRooms", m_totalNumberOfPublicRooms)
        .addInt("m_totalNumberOfTextMessages", m_totalNumberOfTextMessages)
        .addInt("m_totalNumberOfAttachments", m_totalNumberOfAttachments)
        .toString();
}
