#pragma once

#include "CommandLineArgs.h"
#include "CommandLineArgsHandler.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "Pbkdf2Hash.h"
#include "prime/Clock.h"
#include "users/User.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The input of the whole-server fuzz target (ServerFuzzer), shared with the
// test that writes its seeds. The first byte picks the role the target
// takes before it sends anything; the other bytes, split at every
// separator, are the payloads it frames and sends in order, each a message
// type (int16, little-endian, the compression mark first if any) and a body.
// The target computes the frames' checksums itself, so mutations reach the
// decoders and the handlers instead of dying in the framing.
//
//   role byte | payload | separator | payload | separator | payload ...
namespace server_fuzz_input {

enum class Role : quint8 {
    Raw,           // connected, nothing sent yet: the handshake is the input's
    Handshaken,    // hand-shaken, nobody logged in
    User,          // logged in as a plain user
    Administrator, // logged in as an administrator
};
constexpr int roleCount = 4;

inline const QByteArray &separator()
{
    static const QByteArray bytes("\xFF\xFE\xFD\xFC", 4);
    return bytes;
}

struct Input
{
    Role role = Role::Raw;
    QList<QByteArray> payloads;

    static Input fromBytes(const QByteArray &bytes)
    {
        Input input;
        if (bytes.isEmpty())
            return input;
        input.role = Role(quint8(bytes.at(0)) % roleCount);
        const QByteArray rest = bytes.mid(1);
        qsizetype start = 0;
        while (start <= rest.size()) {
            qsizetype end = rest.indexOf(separator(), start);
            if (end < 0)
                end = rest.size();
            if (end > start)
                input.payloads.append(rest.mid(start, end - start));
            start = end + separator().size();
        }
        return input;
    }

    QByteArray toBytes() const
    {
        QByteArray bytes(1, char(role));
        for (qsizetype i = 0; i < payloads.size(); ++i)
            bytes += (i == 0 ? QByteArray() : separator()) + payloads.at(i);
        return bytes;
    }
};

// The accounts the target logs in with; the initial data makes both.
struct Account
{
    QString userName;
    QString password;
    bool isAdmin;
};

inline Account accountOf(Role role)
{
    return role == Role::Administrator ? Account{QStringLiteral("admin"), QStringLiteral("kepno"), true}
                                       : Account{QStringLiteral("bob"), QStringLiteral("zqx"), false};
}

// The account's password stored with one iteration. The target logs in for
// most inputs, and under the sanitizers a hash of the server's strength costs
// a large share of an input's time; the stored text names its iterations, so
// the server checks it as it checks any other.
inline QString quicklyCheckedPasswordOf(const Account &account)
{
    using persistent_data_entities::User;
    return Pbkdf2Hash::derive(User::passwordHashFromPassword(account.password).toLatin1(), 1);
}

// Gives the account back what an input may have taken from it (the user
// itself, its password, its status or its role) through the server's own
// account commands, so that the next login succeeds.
inline void restoreAccount(engine::Engine *engine, const Account &account)
{
    CommandLineArgs args;
    args.m_userName = account.userName;
    args.m_password = account.password;
    const CommandLineArgsHandler commands(args);
    engine::UserEngine *users = engine->userEngine();
    if (users->findUserByUserName(account.userName).isNull())
        commands.executeCreateAdminCommand(engine);
    commands.executeUpdateUserPasswordCommand(engine);
    using persistent_data_entities::User;
    const User user = users->findUserByUserName(account.userName);
    if (user.isNull())
        return;
    users->updateUser(User(user.userId(), user.userName(), quicklyCheckedPasswordOf(account),
                           persistent_data_entities::UserStatus::Active, account.isAdmin,
                           user.properties(), user.createdUtcMillis(), Clock::current().utcMillis()));
}

} // namespace server_fuzz_input
