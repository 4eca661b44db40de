/*
 * The constructor copies the editable fields out of the stored user, and revised() joins them with
 * the kept copy.
 */
#include "impl/handlers/UserRevision.h"

#include "prime/Clock.h"

namespace network_message_processor_impl {

using persistent_data_entities::User;

UserRevision::UserRevision(const User &stored)
    : userName(stored.userName())
    , passwordHash(stored.passwordHash())
    , status(stored.status())
    , isAdmin(stored.isAdmin())
    , properties(stored.properties())
    , m_stored(stored)
{
}

User UserRevision::revised() const
{
    // The clock is read on each call, so two calls give different last-modified times.
    return User(m_stored.userId(), userName, passwordHash, status, isAdmin, properties,
                m_stored.createdUtcMillis(), Clock::current().utcMillis());
}

} // namespace network_message_processor_impl
