#pragma once

#include "entity_sets/UserSet.h"
#include "input_validators/UserNameLookup.h"
#include "users/User.h"

#include <QList>
#include <QObject>

namespace engine {

// User accounts: created, changed, looked up and deleted with everything that
// hangs on them. Emits UserCreated, UserUpdated and UserDeleted.
class UserEngine : public QObject, public UserNameLookup
{
public:
    explicit UserEngine(QObject *parent)
        : QObject(parent)
    {
    }

    virtual qint64 nextUserId() = 0;
    // Stores the user exactly as given; the caller supplies id and every field.
    virtual void createUser(const persistent_data_entities::User &user) = 0;
    // Rewrites a stored user; an unknown id is logged and changes nothing. A
    // user set to DeletionInProgress is deleted one second later.
    virtual void updateUser(const persistent_data_entities::User &user) = 0;
    // Deletes the user's session snapshots, transfer tasks, attachments,
    // messages, private rooms, memberships and picture, then the user.
    virtual void deleteUser(qint64 userId) = 0;
    // Ascending id.
    virtual persistent_data_entities::UserSet allUsers() = 0;
    // The null user when there is none.
    virtual persistent_data_entities::User findUserByUserId(qint64 userId) = 0;
    // Exact, case-sensitive match.
    virtual persistent_data_entities::User findUserByUserName(const QString &userName) = 0;
    // The lowest-id user whose first e-mail address equals the address, both
    // in lower case; other addresses of a user are not looked at.
    virtual persistent_data_entities::User findUserByEmailAddress(const QString &emailAddress) = 0;
    // Each existing user once, ascending; unknown ids are skipped.
    virtual persistent_data_entities::UserSet usersByUserIds(const QList<qint64> &userIds) = 0;
    virtual persistent_data_entities::UserSet usersByRoomId(qint64 roomId) = 0;
    // Ascending.
    virtual QList<qint64> userIdsByRoomId(qint64 roomId) = 0;
    // Every administrator and every user who shares a room with the user (the
    // user itself when it is in any room), ascending, each once.
    virtual QList<qint64> userIdsToNotifyAboutUser(qint64 userId) = 0;
};

} // namespace engine
