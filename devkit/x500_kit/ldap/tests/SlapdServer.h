#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A slapd of the tests' own: configuration, database and certificates in a
// temporary folder, plain and TLS listeners on ports the OS picked, seeded
// with the entries below before it starts. Nothing is shared with a slapd of
// the system.
//
// Base "dc=example,dc=org". Accounts (DN: password):
//   cn=admin,dc=example,dc=org: adminpw (rootdn)
//   cn=reader,dc=example,dc=org: readerpw (at most 2 entries per search)
// People under ou=people: uid=Alice (capital letter, two mail values, three
// telephone numbers, password alicepw), uid=bob (a jpegPhoto of
// kLargePhotoSize bytes, password bobpw), uid=carol (also under ou=staff),
// uid=zoë (non-ASCII). Groups under ou=groups; ou=remote is a referral.
class SlapdServer
{
public:
    static constexpr int kLargePhotoSize = 70000;
    static QString baseDn() { return QStringLiteral("dc=example,dc=org"); }
    static QString adminDn() { return QStringLiteral("cn=admin,dc=example,dc=org"); }
    static QString adminPassword() { return QStringLiteral("adminpw"); }
    static QString readerDn() { return QStringLiteral("cn=reader,dc=example,dc=org"); }
    static QString readerPassword() { return QStringLiteral("readerpw"); }
    static QString personDn(const QString &uid);
    // The bytes of uid=bob's photo.
    static QByteArray largePhoto();

    struct Options
    {
        // slapd answers a bind with a DN and no password with Success.
        bool allowUnauthenticatedBind = false;
        // More entries, as LDIF, seeded after the ones above.
        QByteArray extraLdif;
    };

    SlapdServer();
    ~SlapdServer();
    SlapdServer(const SlapdServer &) = delete;
    SlapdServer &operator=(const SlapdServer &) = delete;

    // Writes everything, seeds and starts; false (with error()) when any
    // step fails, slapd missing included.
    bool start(const Options &options);
    bool start() { return start(Options()); }
    // Stops slapd and waits for it.
    void stop();
    // SIGSTOP and SIGCONT: slapd keeps its sockets and answers nothing.
    void pause();
    void resume();

    quint16 ldapPort() const { return m_ldapPort; }
    quint16 ldapsPort() const { return m_ldapsPort; }
    // The CA that signed slapd's certificate (IP SAN 127.0.0.1).
    QSslCertificate caCertificate() const;
    QString error() const { return m_error; }

    // Runs an ldap-utils tool against the plain listener as the rootdn;
    // false with error() on failure.
    bool runTool(const QString &tool, const QStringList &arguments, const QByteArray &input = {});

private:
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {});
    bool writeCertificates();
    bool writeConfiguration(const Options &options);
    bool seed(const Options &options);
    bool waitForListeners();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_ldapPort = 0;
    quint16 m_ldapsPort = 0;
    QString m_error;
};
