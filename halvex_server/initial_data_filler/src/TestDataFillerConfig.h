#pragma once

#include <QString>
#include <QStringList>

// How much test data to generate and where its raw material lies: the
// pictures that become users, the text files of public room names and of
// message texts, and the files to attach. Read from a JSON object whose keys
// are the member names without the prefix and in lower case with
// underscores ("characters_dirs", "total_number_of_users", ...); a missing
// key keeps the default, an empty list or 0.
class TestDataFillerConfig
{
public:
    TestDataFillerConfig() = default;

    const QStringList &charactersDirs() const { return m_charactersDirs; }
    const QStringList &publicRoomNamesDirs() const { return m_publicRoomNamesDirs; }
    const QStringList &textsDirs() const { return m_textsDirs; }
    const QStringList &attachmentsDirs() const { return m_attachmentsDirs; }
    int totalNumberOfUsers() const { return m_totalNumberOfUsers; }
    int minUsersInPublicRoom() const { return m_minUsersInPublicRoom; }
    int maxUsersInPublicRoom() const { return m_maxUsersInPublicRoom; }
    int numberOfPrivateRoomsPerUser() const { return m_numberOfPrivateRoomsPerUser; }
    int totalNumberOfPublicRooms() const { return m_totalNumberOfPublicRooms; }
    int totalNumberOfTextMessages() const { return m_totalNumberOfTextMessages; }
    int totalNumberOfAttachments() const { return m_totalNumberOfAttachments; }

    // Folder entries are taken relative to the file's folder. On success
    // replaces *out and logs it; on failure leaves *out alone and logs one
    // critical line that says what is wrong: the file cannot be read, is no
    // JSON object, a folder key holds anything but an array of texts, a
    // number key anything but an integer, or the minimum of a public room's
    // members is above the maximum.
    static bool fromJsonConfigFile(const QString &path, TestDataFillerConfig *out);

    QString toString() const;

private:
    QStringList m_charactersDirs;
    QStringList m_publicRoomNamesDirs;
    QStringList m_textsDirs;
    QStringList m_attachmentsDirs;
    int m_totalNumberOfUsers = 0;
    int m_minUsersInPublicRoom = 0;
    int m_maxUsersInPublicRoom = 0;
    int m_numberOfPrivateRoomsPerUser = 0;
    int m_totalNumberOfPublicRooms = 0;
    int m_totalNumberOfTextMessages = 0;
    int m_totalNumberOfAttachments = 0;
};
