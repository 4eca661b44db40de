/*
 * Ends a try at most once: end clears the id and throttle pointer before calling endTry, so later
 * calls, the moved-from object and the destructor do nothing. A try dropped without an outcome
 * reaches the throttle as failed. A try that outlives its throttle calls nothing, since the
 * QPointer is then null.
 */
#include "LoginTry.h"

#include "LoginThrottle.h"

#include <utility>

namespace halvex_server_core {

LoginTry::LoginTry(LoginThrottle *throttle, quint64 id)
    : m_throttle(throttle)
    , m_id(id)
{
}

LoginTry::LoginTry(LoginTry &&other) noexcept
    : m_throttle(std::exchange(other.m_throttle, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

LoginTry &LoginTry::operator=(LoginTry &&other) noexcept
{
    if (this != &other) {
        // The admitted try being overwritten is ended as failed before it takes the other's.
        end(Outcome::Failed);
        m_throttle = std::exchange(other.m_throttle, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

LoginTry::~LoginTry()
{
    end(Outcome::Failed);
}

void LoginTry::succeed()
{
    end(Outcome::Succeeded);
}

void LoginTry::fail()
{
    end(Outcome::Failed);
}

void LoginTry::withdraw()
{
    end(Outcome::Withdrawn);
}

void LoginTry::end(Outcome outcome)
{
    const quint64 id = std::exchange(m_id, 0);
    LoginThrottle *throttle = m_throttle;
    m_throttle = nullptr;
    if (id != 0 && throttle)
        throttle->endTry(id, outcome);
}

} // namespace halvex_server_core
