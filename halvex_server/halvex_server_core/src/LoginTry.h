#pragma once

#include <QPointer>

namespace halvex_server_core {

class LoginThrottle;

// One password check's claim on the login throttle, made before the check
// starts, so that checks running at once are counted as they start.
//
// An admitted try may have its password checked: the tokens of its user
// name with its source, and of its user name, are taken already, and the
// caller says how the check ended. A try not admitted must be answered as a
// wrong password would be, without the check.
//
// Move only. The first of succeed, fail and withdraw ends a try; the others,
// and any call on a try not admitted, do nothing. An admitted try that goes
// without being ended counts as failed: a check that ran is counted unless
// it is known to have been right.
class LoginTry
{
public:
    LoginTry() = default;
    LoginTry(LoginTry &&other) noexcept;
    LoginTry &operator=(LoginTry &&other) noexcept;
    LoginTry(const LoginTry &) = delete;
    LoginTry &operator=(const LoginTry &) = delete;
    ~LoginTry();

    bool isAdmitted() const { return m_id != 0; }
    // The password was right: the tokens come back, and the source becomes
    // one that logged in as the user name.
    void succeed();
    // The password was wrong, or the user missing or not active: the tokens
    // stay taken.
    void fail();
    // The check said nothing of the password (the directory could not be
    // asked): the tokens come back.
    void withdraw();

private:
    friend class LoginThrottle;
    enum class Outcome { Succeeded, Failed, Withdrawn };

    LoginTry(LoginThrottle *throttle, quint64 id);
    void end(Outcome outcome);

    QPointer<LoginThrottle> m_throttle;
    quint64 m_id = 0;
};

} // namespace halvex_server_core
