#pragma once

#include <QList>

namespace engine {
class Engine;
}

namespace persistent_data_entities {
class User;
}

namespace network_message_processor_impl {

// Users as they may leave the server for one requester: never with a
// password hash, and, unless he may see other users' personal details,
// everybody but himself without them.
QList<persistent_data_entities::User> disclosedUsers(QList<persistent_data_entities::User> users,
                                                    qint64 requesterUserId, engine::Engine *engine);

} // namespace network_message_processor_impl
