/*
 * Runs the two account commands on the engine's user store. Each command validates its inputs
 * first; on the first failure it logs a warning with the validator's message and writes nothing.
 * Creating an administrator adds an active admin user with the engine's next user id. Setting a
 * password rewrites the found user, changing only the stored password and the update time.
 */
#include "CommandLineArgsHandler.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "input_validators/HalvexUserNameInputValidator.h"
#include "input_validators/InputValidationResult.h"
#include "input_validators/PasswordInputValidator.h"
#include "prime/Clock.h"
#include "users/UserPassword.h"

#include <QDebug>

using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserStatus;

namespace {

InputValidationResult validatePassword(const QString &password)
{
    // Both commands check the password by this one rule, so a password that one command refuses,
    // the other refuses too.
    return PasswordInputValidator(true, nullptr).validate(password);
}

} // namespace

CommandLineArgsHandler::CommandLineArgsHandler(const CommandLineArgs &args)
    : m_args(args)
{
}

bool CommandLineArgsHandler::executeCreateAdminCommand(engine::Engine *engine) const
{
    const QString failure = QStringLiteral("Failed to create user with admin rights. ");
    engine::UserEngine *userEngine = engine->userEngine();
    // The user name is checked before the password, so when both are invalid only the user name's
    // message is logged.
    const InputValidationResult userName
            = HalvexUserNameInputValidator(userEngine, nullptr).validate(m_args.m_userName);
    if (!userName.isValid()) {
        qWarning() << failure + userName.message();
        return false;
    }
    const InputValidationResult password = validatePassword(m_args.m_password);
    if (!password.isValid()) {
        qWarning() << failure + password.message();
        return false;
    }
    UserProperties properties;
    // For example, the user name "root" gives the nickname "Administrator root".
    properties.setNickname(QStringLiteral("Administrator ") + m_args.m_userName);
    // One reading of the clock serves as both the creation time and the update time, so a new
    // account's two times are equal.
    const qint64 now = Clock::current().utcMillis();
    userEngine->createUser(User(userEngine->nextUserId(), m_args.m_userName,
                                UserPassword::storedFormOfPassword(m_args.m_password),
                                UserStatus::Active, true, properties, now, now));
    qInfo() << QStringLiteral("Admin account created. Username: ") + m_args.m_userName;
    return true;
}

bool CommandLineArgsHandler::executeUpdateUserPasswordCommand(engine::Engine *engine) const
{
    // Unlike creation, the password is checked before the user is looked up, so a bad password is
    // reported even for an unknown user name.
    const InputValidationResult password = validatePassword(m_args.m_password);
    if (!password.isValid()) {
        qWarning() << QStringLiteral("Failed to update user password. ") + password.message();
        return false;
    }
    engine::UserEngine *userEngine = engine->userEngine();
    const User user = userEngine->findUserByUserName(m_args.m_userName);
    // A user name with no account gives a null User, and the command then changes nothing.
    if (user.isNull()) {
        qWarning() << QStringLiteral("User with username: ") + m_args.m_userName
                        + QStringLiteral(" not found.");
        return false;
    }
    userEngine->updateUser(User(user.userId(), user.userName(),
                                UserPassword::storedFormOfPassword(m_args.m_password), user.status(),
                                user.isAdmin(), user.properties(), user.createdUtcMillis(),
                                Clock::current().utcMillis()));
    qInfo() << QStringLiteral("Successfully updated password of user: ") + m_args.m_userName;
    return true;
}
