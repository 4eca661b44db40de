#pragma once

#include <QByteArray>
#include <QString>

// A salted, deliberately slow hash of a secret, kept as one text that carries
// everything a later check needs:
//
//     "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
//
// PBKDF2-HMAC-SHA256 (on OpenSSL's SHA-256) over a 16-byte salt drawn from the CSPRNG,
// giving 32 bytes. Because the iteration count is part of the text, the
// default can be raised later and texts made with an older count still
// verify. Every function is thread-safe; none keeps state but the count of
// derivations verify has run.
class Pbkdf2Hash
{
public:
    // About 2.3 ms of one core per derivation on the server this was tuned
    // on (5 ms before its HMAC states were reused).
    static constexpr int defaultIterations = 20000;
    // A text asking for more is refused unchecked: it bounds what one stored
    // text can cost.
    static constexpr int maxIterations = 10000000;

    Pbkdf2Hash() = delete;

    // A new text with a fresh salt; iterations are clamped to
    // [1, maxIterations].
    static QString derive(const QByteArray &secret, int iterations = defaultIterations);
    // True when the text is well formed and was derived from this secret.
    // The hashes are compared in constant time.
    static bool verify(const QByteArray &secret, const QString &text);
    // True when the text has the form above; costs no derivation.
    static bool isWellFormed(const QString &text);
    // The derivations verify has run in this process: what a check cost,
    // seen without timing it.
    static quint64 verificationCount();
};
