#pragma once

#include <QList>
#include <QString>

namespace halvex_server_core {

// What the server core asks about users and rooms to address its clients:
// the users' and rooms' records in the database. Unknown ids give empty
// answers.
class UserLookup
{
public:
    virtual ~UserLookup() = default;

    virtual QList<qint64> userIdsByRoomId(qint64 roomId) const = 0;
    virtual QList<qint64> roomIdsByUserId(qint64 userId) const = 0;
    // The users who share at least one room with the user.
    virtual QList<qint64> userIdsByMutualRooms(qint64 userId) const = 0;
    // Reads every user: for the rare questions about all administrators.
    virtual QList<qint64> administratorUserIds() const = 0;
    // One user's record: for questions asked per event.
    virtual bool isAdministrator(qint64 userId) const = 0;
    // Empty when the user does not exist.
    virtual QString userName(qint64 userId) const = 0;
};

} // namespace halvex_server_core
