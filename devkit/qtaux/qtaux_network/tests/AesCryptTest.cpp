/*
 * Tests AesCrypt against the openssl command line and against itself. The output layout is a
 * 16-byte IV followed by ciphertext as long as the plain text. The tests cover key and direction
 * changes on one instance, IV freshness, refused input with its one critical log line, wrong keys
 * and key generation.
 */
#include "AesCrypt.h"

#include "OpenSslTool.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/Sanitizers.h"

#include <QSet>

namespace {

using test_support::LogCapturingTest;

// A fixed 32-byte key given as 64 hex digits.
const QByteArray Key = QByteArray::fromHex(
        "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Byte i is (7·i + 3) mod 256, e.g. bytes 0, 1 and 37 are 3, 10 and 6. This makes every block
// differ without being random.
QByteArray patternedData(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + 3) & 0xff);
    return data;
}

// Runs openssl enc in AES-256-CTR with the fixed key and the given IV in hex. It expects a clean
// exit and returns the program's output.
QByteArray opensslCtr(const char *direction, const QByteArray &input, const QByteArray &iv)
{
    const OpenSslRun run = runOpenSsl({"enc", direction, "-aes-256-ctr", "-K",
                                       QString::fromLatin1(Key.toHex()), "-iv",
                                       QString::fromLatin1(iv.toHex())},
                                      input);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    return run.output;
}

class AesCryptTest : public LogCapturingTest
{
protected:
    AesCrypt m_crypt;
};

// The last IV carries the counter over all 128 bits after the first block.
TEST_F(AesCryptTest, AgreesWithOpensslCommandLine)
{
    // Skipped under ThreadSanitizer because the test starts an external program.
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const QList<QByteArray> ivs = {QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"),
                                   QByteArray(16, char(0xff))};
    for (const QByteArray &iv : ivs) {
        // The sizes cover under one block, exactly one block, one byte over, and many blocks.
        for (int size : {1, 16, 17, 1000}) {
            const QByteArray plain = patternedData(size);
            const QByteArray reference = opensslCtr("-e", plain, iv);
            ASSERT_EQ(reference.size(), size);
            // Feeding our decrypt the IV followed by openssl's ciphertext checks the IV-first
            // layout.
            EXPECT_EQ(m_crypt.decrypt(iv + reference, Key), plain) << size;

            const QByteArray ours = m_crypt.encrypt(plain, Key);
            // Counter mode adds no padding, so the output is just the 16-byte IV plus size bytes.
            ASSERT_EQ(ours.size(), 16 + size);
            EXPECT_EQ(opensslCtr("-d", ours.mid(16), ours.left(16)), plain) << size;
        }
    }
    EXPECT_EQ(criticalCount(), 0);
}

// A relay's instance serves one key after another and both directions, with
// refused calls in between: every result must be what a fresh instance gives.
TEST_F(AesCryptTest, KeysAndDirectionsMayChangeFromCallToCall)
{
    const QByteArray otherKey = AesCrypt::generateKey();
    const QByteArray plain = patternedData(160);
    const QList<QByteArray> keys = {Key, Key, otherKey, Key, otherKey, otherKey, Key};
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray &key = keys[i];
        QByteArray lastByteFlipped = key;
        // Differs from key only in the top bit of its last byte. Decrypting with it must still not
        // give plain, even right after key itself was used.
        lastByteFlipped[31] = char(lastByteFlipped[31] ^ 0x80);

        const QByteArray sealed = m_crypt.encrypt(plain, key);
        EXPECT_EQ(AesCrypt().decrypt(sealed, key), plain) << i;
        EXPECT_EQ(m_crypt.decrypt(sealed, key), plain) << i;
        const QByteArray foreign = AesCrypt().encrypt(plain, key);
        // A 33-byte key is refused, which logs exactly one critical line per pass: seven in all,
        // as checked below.
        EXPECT_TRUE(m_crypt.decrypt(foreign, key + 'x').isEmpty()) << i;
        EXPECT_NE(m_crypt.decrypt(foreign, lastByteFlipped), plain) << i;
        EXPECT_EQ(m_crypt.decrypt(foreign, key), plain) << i;
    }
    EXPECT_EQ(criticalCount(), keys.size());
    EXPECT_EQ(criticalCountStartingWith("Invalid crypt key size."), keys.size());
}

TEST_F(AesCryptTest, EveryEncryptionHasItsOwnIv)
{
    const QByteArray plain = patternedData(64);
    const QByteArray first = m_crypt.encrypt(plain, Key);
    const QByteArray second = m_crypt.encrypt(plain, Key);
    int equalIvBytes = 0;
    for (int i = 0; i < 16; ++i)
        equalIvBytes += first[i] == second[i];
    // Two random 16-byte IVs match on about 16/256 of a byte on average, so four equal bytes would
    // point to reuse.
    EXPECT_LT(equalIvBytes, 4);
    EXPECT_NE(first.mid(16), second.mid(16));
    EXPECT_EQ(m_crypt.decrypt(first, Key), plain);
    EXPECT_EQ(m_crypt.decrypt(second, Key), plain);

    // Over many encryptions of one instance no IV comes twice.
    QSet<QByteArray> ivs;
    // 1000 IVs take about sixteen refills of 64 from the random generator, so repeats across
    // refills would show too.
    for (int i = 0; i < 1000; ++i)
        ivs.insert(m_crypt.encrypt(plain, Key).left(16));
    EXPECT_EQ(ivs.size(), 1000);
}

TEST_F(AesCryptTest, RefusedInputGivesEmptyResultAndOneCriticalLine)
{
    struct Case
    {
        const char *label;
        bool encrypt;
        QByteArray data;
        QByteArray key;
        const char *message;
    };
    const QList<Case> cases = {
            {"encrypt, 31-byte key", true, "abc", Key.left(31), "Invalid crypt key size."},
            {"encrypt, 33-byte key", true, "abc", Key + 'x', "Invalid crypt key size."},
            {"decrypt, 31-byte key", false, QByteArray(20, 'a'), Key.left(31),
             "Invalid crypt key size."},
            {"decrypt, 33-byte key", false, QByteArray(20, 'a'), Key + 'x',
             "Invalid crypt key size."},
            {"encrypt, empty key", true, "abc", {}, "Invalid crypt key size."},
            {"encrypt, empty data", true, {}, Key, "Insufficient input data"},
            {"decrypt, empty data", false, {}, Key, "Insufficient input data"},
            {"decrypt, 15 bytes", false, QByteArray(15, 'a'), Key, "Insufficient input data"},
    };
    for (const Case &c : cases) {
        logs().clear();
        const QByteArray result = c.encrypt ? m_crypt.encrypt(c.data, c.key)
                                            : m_crypt.decrypt(c.data, c.key);
        EXPECT_TRUE(result.isEmpty()) << c.label;
        EXPECT_EQ(criticalCount(), 1) << c.label;
        EXPECT_EQ(criticalCountStartingWith(c.message), 1) << c.label;
    }
    // A refused call leaves the instance usable.
    EXPECT_EQ(m_crypt.decrypt(m_crypt.encrypt("ok", Key), Key), "ok");
}

TEST_F(AesCryptTest, BareIvDecryptsToNothingWithoutComplaint)
{
    // Exactly 16 bytes is an IV with no ciphertext, which is valid and decrypts to nothing.
    EXPECT_TRUE(m_crypt.decrypt(QByteArray(16, 'i'), Key).isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(AesCryptTest, WrongKeyGivesSameLengthGarbageWithoutError)
{
    const QByteArray plain = patternedData(100);
    const QByteArray sealed = m_crypt.encrypt(plain, Key);
    QByteArray otherKey = Key;
    otherKey[0] = char(otherKey[0] ^ 1);
    // Counter mode has no integrity check, so a wrong key cannot be detected and only garbles the
    // bytes.
    const QByteArray opened = m_crypt.decrypt(sealed, otherKey);
    EXPECT_EQ(opened.size(), plain.size());
    EXPECT_NE(opened, plain);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(AesCryptTest, PaddingSwitchChangesNothingInCounterMode)
{
    EXPECT_TRUE(m_crypt.setPaddingEnabled(false));
    const QByteArray plain = patternedData(33);
    const QByteArray sealed = m_crypt.encrypt(plain, Key);
    // 16 + 33 = 49 bytes: with padding off, the output length is the same as with it on.
    EXPECT_EQ(sealed.size(), 16 + 33);
    EXPECT_TRUE(m_crypt.setPaddingEnabled(true));
    EXPECT_EQ(m_crypt.decrypt(sealed, Key), plain);
}

TEST_F(AesCryptTest, GeneratedKeysAreFreshAndFitTheCipher)
{
    QSet<QByteArray> keys;
    for (int i = 0; i < 8; ++i) {
        const QByteArray key = AesCrypt::generateKey();
        EXPECT_EQ(key.size(), 32);
        keys.insert(key);
    }
    // Eight distinct keys show that each call draws fresh randomness.
    EXPECT_EQ(keys.size(), 8);
    // A generated key must also be accepted by the cipher, not just have 32 bytes.
    EXPECT_EQ(m_crypt.decrypt(m_crypt.encrypt("x", *keys.begin()), *keys.begin()), "x");
}

} // namespace
