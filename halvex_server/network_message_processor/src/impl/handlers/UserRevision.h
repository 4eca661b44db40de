#pragma once

#include "users/User.h"

namespace network_message_processor_impl {

// A stored user with the fields that requests change, to be stored anew:
// the id and the creation time stay, the last-modified time becomes now.
//
//   UserRevision revision(stored);
//   revision.isAdmin = true;
//   userEngine->updateUser(revision.revised());
struct UserRevision
{
    explicit UserRevision(const persistent_data_entities::User &stored);

    persistent_data_entities::User revised() const;

    QString userName;
    QString passwordHash;
    persistent_data_entities::UserStatus status;
    bool isAdmin;
    persistent_data_entities::UserProperties properties;

private:
    persistent_data_entities::User m_stored;
};

} // namespace network_message_processor_impl
