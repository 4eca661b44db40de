#pragma once

#include <QString>
#include <QStringList>

namespace persistent_data_entities {

// The one rule for a user's password at rest, on every road that stores or
// checks one.
//
// A client sends the password or, in its place, its SHA-1 form: the
// lower-case hexadecimal SHA-1 of its UTF-8 bytes (User::passwordHashFromPassword).
// Older databases stored that SHA-1 form as it is, so whoever read the file
// could log in as anyone. What is stored now is a salted, deliberately slow
// hash of the SHA-1 form (Pbkdf2Hash, about 5 ms a check), which is why both
// forms a client may send check against one stored text, and why a stored
// SHA-1 form can be wrapped without knowing the password.
//
// Thread-safe; every function but isBareSha1 costs one slow derivation, or
// two in matchesPasswordOrSha1 for a sent text that has the SHA-1 form itself
// and is wrong as such. The two checks a login makes, matchesPassword and
// matchesPasswordOrSha1, cost that much also for a stored text not made by
// this class, the empty one of a user that does not exist included: they
// check against a stand-in made once with the same parameters, so that how
// long a login takes does not tell which user names exist.
class UserPassword
{
public:
    UserPassword() = delete;

    // The text to store for a password as the user typed it. Empty only when
    // the derivation fails (logged).
    static QString storedFormOfPassword(const QString &password);
    // The same for a password known only by its SHA-1 form: the value of an
    // older database, the hash a login through the directory computed.
    static QString storedFormOfSha1(const QString &sha1);
    // storedFormOfPassword and storedFormOfSha1 of each, in order, the work
    // spread over the cores.
    static QStringList storedFormsOfPasswords(const QStringList &passwords);
    static QStringList storedFormsOfSha1(const QStringList &sha1s);
    // True when the password, as the user typed it, is the password of the
    // stored text. A stored text not made by this class (empty, a bare SHA-1)
    // matches nothing; so for the two below. matchesSha1 costs no derivation
    // then.
    static bool matchesPassword(const QString &password, const QString &stored);
    // The login's rule: true when sent, the password or its SHA-1 form,
    // is the password of the stored text.
    static bool matchesPasswordOrSha1(const QString &sent, const QString &stored);
    // True when sha1 is the SHA-1 form of the stored text's password.
    static bool matchesSha1(const QString &sha1, const QString &stored);
    // True for 40 lower-case hexadecimal digits: the SHA-1 form.
    static bool isBareSha1(const QString &text);
};

} // namespace persistent_data_entities
