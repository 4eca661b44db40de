#include "users/UserPassword.h"

#include "users/User.h"

#include "Pbkdf2Hash.h"
#include "misc/RandomUtil.h"

#include <QThreadPool>

namespace persistent_data_entities {

namespace {

// Made on first use, like a user's stored text, from a secret nobody knows.
// The first login that needs it pays for it once.
const QString &standInStoredForm()
{
    static const QString text = Pbkdf2Hash::derive(RandomUtil::randomBytes(20).toHex());
    return text;
}

// matchesSha1, at the cost of a real check whatever the stored text is.
bool matchesSha1AtFullCost(const QString &sha1, const QString &stored)
{
    if (Pbkdf2Hash::isWellFormed(stored))
        return Pbkdf2Hash::verify(sha1.toLatin1(), stored);
    Pbkdf2Hash::verify(sha1.toLatin1(), standInStoredForm());
    return false;
}

} // namespace

QString UserPassword::storedFormOfPassword(const QString &password)
{
    return storedFormOfSha1(User::passwordHashFromPassword(password));
}

QString UserPassword::storedFormOfSha1(const QString &sha1)
{
    return Pbkdf2Hash::derive(sha1.toLatin1());
}

QStringList UserPassword::storedFormsOfPasswords(const QStringList &passwords)
{
    QStringList sha1s;
    sha1s.reserve(passwords.size());
    for (const QString &password : passwords)
        sha1s.append(User::passwordHashFromPassword(password));
    return storedFormsOfSha1(sha1s);
}

QStringList UserPassword::storedFormsOfSha1(const QStringList &sha1s)
{
    QStringList storedForms(sha1s.size());
    QString *out = storedForms.data();
    QThreadPool pool;
    for (qsizetype i = 0; i < sha1s.size(); ++i)
        pool.start([&sha1s, out, i] { out[i] = storedFormOfSha1(sha1s.at(i)); });
    pool.waitForDone();
    return storedForms;
}

bool UserPassword::matchesPassword(const QString &password, const QString &stored)
{
    return matchesSha1AtFullCost(User::passwordHashFromPassword(password), stored);
}

// A sent text of the SHA-1 form is first taken for the hash a client sends in
// place of the password, then for a password that merely looks like one.
bool UserPassword::matchesPasswordOrSha1(const QString &sent, const QString &stored)
{
    return (isBareSha1(sent) && matchesSha1AtFullCost(sent, stored))
        || matchesPassword(sent, stored);
}

bool UserPassword::matchesSha1(const QString &sha1, const QString &stored)
{
    return Pbkdf2Hash::verify(sha1.toLatin1(), stored);
}

bool UserPassword::isBareSha1(const QString &text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f'))
            return false;
    }
    return true;
}

} // namespace persistent_data_entities
