/*
 * Checks Pbkdf2Hash against the openssl command line. A derived text has four '$'-separated
 * fields: scheme, iteration count, base64 salt and base64 hash. Its hash must equal what openssl
 * kdf computes from the secret, the text's own salt and the text's own count. verify accepts texts
 * of any hash length made outside, rejects every other secret, and refuses malformed texts. Tests
 * that start a program are skipped under thread sanitizer.
 */
#include "Pbkdf2Hash.h"

#include "OpenSslTool.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/Sanitizers.h"

#include <QSet>
#include <QStringList>

namespace {

using test_support::LogCapturingTest;

class Pbkdf2HashTest : public LogCapturingTest
{
};

// Returns the fourth field, index 3, decoded from base64.
QByteArray hashField(const QString &text)
{
    return QByteArray::fromBase64(text.section(QLatin1Char('$'), 3, 3).toLatin1());
}

// Secret and salt go to openssl as hex, so empty or non-printable bytes reach it unchanged.
// openssl may separate the output bytes with colons, which are removed before decoding. The
// default of 32 bytes is one SHA-256 output.
QByteArray opensslPbkdf2(const QByteArray &secret, const QByteArray &salt, int iterations,
                         int size = 32)
{
    const OpenSslRun run = runOpenSsl(
        {"kdf", "-keylen", QString::number(size), "-kdfopt", "digest:SHA256", "-kdfopt",
         "hexpass:" + QString::fromLatin1(secret.toHex()), "-kdfopt",
         "hexsalt:" + QString::fromLatin1(salt.toHex()), "-kdfopt",
         "iter:" + QString::number(iterations), "PBKDF2"});
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    return QByteArray::fromHex(run.output.trimmed().replace(':', ""));
}

// The text's hash is what an independent PBKDF2 makes of the secret and the
// text's own salt and count.
TEST_F(Pbkdf2HashTest, AgreesWithOpensslCommandLine)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    // A key of a whole SHA-256 block is used as it is, a longer one hashed first.
    const QByteArray sha1Form("2aae6c35c94fcfb415dbe95f408b9ce91ee846ed");
    // Each secret is paired with 1 and 1000 iterations. The four secrets are an empty one, a
    // 40-character text, exactly 64 bytes and 65 bytes.
    for (const QByteArray &secret : {QByteArray(), sha1Form, QByteArray(64, 'k'), QByteArray(65, 'k')}) {
        for (int iterations : {1, 1000}) {
            const QString text = Pbkdf2Hash::derive(secret, iterations);
            const QStringList fields = text.split(QLatin1Char('$'));
            ASSERT_EQ(fields.size(), 4) << text.toStdString();
            EXPECT_EQ(fields.at(0), QStringLiteral("pbkdf2-sha256"));
            EXPECT_EQ(fields.at(1), QString::number(iterations));
            const QByteArray salt = QByteArray::fromBase64(fields.at(2).toLatin1());
            EXPECT_EQ(salt.size(), 16);
            EXPECT_EQ(hashField(text), opensslPbkdf2(secret, salt, iterations));
        }
    }
    EXPECT_EQ(criticalCount(), 0);
}

// A stored hash longer than one SHA-256 output takes further PBKDF2 blocks,
// each numbered in the salt's HMAC; a text made elsewhere checks as it was made.
TEST_F(Pbkdf2HashTest, VerifiesTextsOfIndependentHashesOfEverySize)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const QByteArray secret("correct horse");
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // A size of 16 or 32 needs one block. A size of 33 needs a second block for its last byte, 48
    // and 64 need two, and 100 needs four (ceiling of 100/32). Flipping the last bit checks that
    // the final block's last byte is compared.
    for (int size : {16, 32, 33, 48, 64, 100}) {
        const QByteArray hash = opensslPbkdf2(secret, salt, 7, size);
        ASSERT_EQ(hash.size(), size);
        const QString text = QStringLiteral("pbkdf2-sha256$7$%1$%2")
                                 .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
        EXPECT_TRUE(Pbkdf2Hash::verify(secret, text)) << size;
        EXPECT_FALSE(Pbkdf2Hash::verify("correct hors", text)) << size;
        QByteArray lastBitFlipped = hash;
        lastBitFlipped[size - 1] = char(lastBitFlipped.at(size - 1) ^ 1);
        EXPECT_FALSE(Pbkdf2Hash::verify(secret, QStringLiteral("pbkdf2-sha256$7$%1$%2")
                                                    .arg(QString::fromLatin1(salt.toBase64()),
                                                         QString::fromLatin1(lastBitFlipped.toBase64()))))
            << size;
    }
}

// The near misses are a dropped character, a trailing space, a changed case and an empty secret.
TEST_F(Pbkdf2HashTest, VerifiesOnlyTheSecretItWasDerivedFrom)
{
    const QByteArray secret("correct horse");
    const QString text = Pbkdf2Hash::derive(secret, 100);
    EXPECT_TRUE(Pbkdf2Hash::verify(secret, text));
    for (const QByteArray &other :
         {QByteArray("correct hors"), QByteArray("correct horse "), QByteArray("Correct horse"),
          QByteArray()})
        EXPECT_FALSE(Pbkdf2Hash::verify(other, text)) << other.constData();
}

// A fresh salt each time: equal secrets never give equal texts.
TEST_F(Pbkdf2HashTest, EachDerivationHasItsOwnSalt)
{
    // The secret and the count are equal in all 20 texts, so only the salt can make them differ.
    QSet<QString> texts;
    for (int i = 0; i < 20; ++i)
        texts.insert(Pbkdf2Hash::derive("same", 1));
    EXPECT_EQ(texts.size(), 20);
}

// Texts made with another count, raised or lowered later, still verify.
TEST_F(Pbkdf2HashTest, TheCountComesFromTheText)
{
    // Count 3 must appear in the text, and verify must use it. Without a count the default is
    // written, and 0 is raised to 1.
    const QString text = Pbkdf2Hash::derive("secret", 3);
    EXPECT_TRUE(text.startsWith(QStringLiteral("pbkdf2-sha256$3$")));
    EXPECT_TRUE(Pbkdf2Hash::verify("secret", text));
    EXPECT_TRUE(Pbkdf2Hash::derive("secret").startsWith(
        QStringLiteral("pbkdf2-sha256$%1$").arg(Pbkdf2Hash::defaultIterations)));
    EXPECT_TRUE(Pbkdf2Hash::derive("secret", 0).startsWith(QStringLiteral("pbkdf2-sha256$1$")));
}

// Whatever a stored text says, it is refused unless well formed, and a check
// never runs more than the maximum count.
TEST_F(Pbkdf2HashTest, RefusesMalformedTexts)
{
    // Salt and hash are lifted from a good text, so each bad text differs in one respect. The
    // cases are an empty text and a bare hex string without fields. Others are another scheme, a
    // count of zero, a negative count, a non-number or one over the maximum. The rest are an empty
    // salt, an empty hash, a hash cut to eight characters, a stray character, a fifth field or a
    // 300-character hash.
    const QString good = Pbkdf2Hash::derive("secret", 2);
    const QString salt = good.section(QLatin1Char('$'), 2, 2);
    const QString hash = good.section(QLatin1Char('$'), 3, 3);
    const QStringList bad = {
        QString(),
        QStringLiteral("e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4"),
        QStringLiteral("pbkdf2-sha1$2$%1$%2").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$-2$%1$%2").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(Pbkdf2Hash::maxIterations + 1).arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$2$$%1").arg(hash),
        QStringLiteral("pbkdf2-sha256$2$%1$").arg(salt),
        QStringLiteral("pbkdf2-sha256$2$%1$%2").arg(salt, hash.left(8)),
        QStringLiteral("pbkdf2-sha256$2$%1$%2!").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$2$%1$%2$").arg(salt, hash),
        QStringLiteral("pbkdf2-sha256$2$%1$%2").arg(salt, QString(300, QLatin1Char('A'))),
    };
    EXPECT_TRUE(Pbkdf2Hash::isWellFormed(good));
    // Each bad text must fail both the format check and verify.
    for (const QString &text : bad) {
        EXPECT_FALSE(Pbkdf2Hash::isWellFormed(text)) << text.toStdString();
        EXPECT_FALSE(Pbkdf2Hash::verify("secret", text)) << text.toStdString();
    }
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
