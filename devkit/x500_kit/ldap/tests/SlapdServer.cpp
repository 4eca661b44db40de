/*
 * Runs a temporary slapd for integration tests. start prepares a temporary folder in a fixed
 * order: certificates via openssl, then slapd.conf, then the mdb database filled with slapadd
 * before the server runs. It then picks two free loopback ports for ldap and ldaps and waits until
 * both accept connections. Tool and startup failures are kept as text in m_error. pause and resume
 * freeze and thaw the process with SIGSTOP and SIGCONT; stop, also called from the destructor,
 * ends the process.
 */
#include "SlapdServer.h"

#include "test_support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>

namespace {

// Each external tool gets this long both to start and to finish.
constexpr int kToolTimeoutMillis = 60000;

// Port 0 lets the system choose a port. The listener closes when it goes out of scope, leaving the
// number free; 0 is returned if listening fails.
quint16 freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// %1 is the base64 of largePhoto, and %2 and %3 are the base64 of a non-ASCII DN and uid. LDIF
// writes such values after "::". The data has two carol entries with the same uid in different
// units, and a referral entry.
QString seedLdif()
{
    // Encoded as UTF-8 first so the base64 text stands for the UTF-8 form of the DN.
    const QByteArray zoe = QStringLiteral("uid=zoë,ou=people,dc=example,dc=org").toUtf8();
    return QStringLiteral(R"(dn: dc=example,dc=org
objectClass: dcObject
objectClass: organization
o: Example
dc: example

dn: cn=reader,dc=example,dc=org
objectClass: person
cn: reader
sn: reader
userPassword: readerpw

dn: ou=people,dc=example,dc=org
objectClass: organizationalUnit
ou: people

dn: ou=staff,dc=example,dc=org
objectClass: organizationalUnit
ou: staff

dn: ou=groups,dc=example,dc=org
objectClass: organizationalUnit
ou: groups

dn: uid=Alice,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: Alice
cn: Alice Archer
sn: Archer
givenName: Alice
mail: alice@example.org
mail: alice.archer@example.org
telephoneNumber: +1 555 0100
telephoneNumber: +1 555 0101
telephoneNumber: +1 555 0102
title: Engineer
userPassword: alicepw

dn: uid=bob,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: bob
cn: Bob Baker
sn: Baker
givenName: Bob
mail: bob@example.org
userPassword: bobpw
jpegPhoto:: %1

dn: uid=carol,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: carol
cn: Carol Cole
sn: Cole
userPassword: carolpw

dn: uid=carol,ou=staff,dc=example,dc=org
objectClass: inetOrgPerson
uid: carol
cn: Carol Cooper
sn: Cooper
userPassword: carolpw2

dn:: %2
objectClass: inetOrgPerson
uid:: %3
cn: Zoe Zeller
sn: Zeller
userPassword: zoepw

dn: cn=admins,ou=groups,dc=example,dc=org
objectClass: groupOfNames
cn: admins
member: uid=Alice,ou=people,dc=example,dc=org

dn: ou=remote,dc=example,dc=org
objectClass: referral
objectClass: extensibleObject
ou: remote
ref: ldap://directory.invalid/ou=remote,dc=example,dc=org

)")
        .arg(QString::fromLatin1(SlapdServer::largePhoto().toBase64()),
             QString::fromLatin1(zoe.toBase64()),
             QString::fromLatin1(QStringLiteral("zoë").toUtf8().toBase64()));
}

} // namespace

QString SlapdServer::personDn(const QString &uid)
{
    // Builds the DN of an entry under ou=people.
    return QStringLiteral("uid=%1,ou=people,dc=example,dc=org").arg(uid);
}

QByteArray SlapdServer::largePhoto()
{
    // A fixed byte pattern, so tests can compare the value they read back. For example, i = 2
    // gives 262 & 0xFF = 6.
    QByteArray photo(kLargePhotoSize, Qt::Uninitialized);
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 131 + i / 251) & 0xFF);
    // The first two octets are overwritten with 0xFF 0xD8 so the value starts like a JPEG stream.
    photo[0] = char(0xFF);
    photo[1] = char(0xD8);
    return photo;
}

SlapdServer::SlapdServer() = default;

SlapdServer::~SlapdServer()
{
    // Stops the server so no slapd process outlives the test object.
    stop();
}

bool SlapdServer::run(const QString &program, const QStringList &arguments,
                      const QByteArray &input)
{
    QProcess process;
    // Output and error are merged so the failure text shows everything the tool printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kToolTimeoutMillis)) {
        m_error = program + QStringLiteral(" does not start (is it installed?)");
        return false;
    }
    process.write(input);
    // Closing the write channel gives the tool end-of-input on stdin after the given bytes.
    process.closeWriteChannel();
    // A timeout, a crash or a non-zero exit code all count as failure.
    if (!process.waitForFinished(kToolTimeoutMillis) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool SlapdServer::makeCertificates()
{
    const QString dir = m_dir.path() + QLatin1Char('/');
    QFile extensions(dir + QStringLiteral("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName = IP:127.0.0.1\nbasicConstraints = CA:FALSE\n");
    extensions.close();
    // Creates a self-signed CA, then a server key and signing request, then signs the request with
    // the CA. The && chain skips later steps once one fails.
    return run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                           "-subj", "/CN=Directory Test CA", "-keyout", dir + "ca.key", "-out",
                           dir + "ca.pem"})
           && run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                              "-keyout", dir + "server.key", "-out", dir + "server.csr"})
           && run("openssl", {"x509", "-req", "-in", dir + "server.csr", "-CA", dir + "ca.pem",
                              "-CAkey", dir + "ca.key", "-CAcreateserial", "-days", "2",
                              "-extfile", dir + "server.ext", "-out", dir + "server.pem"});
}

bool SlapdServer::writeConfiguration(const Options &options)
{
    const QString dir = m_dir.path();
    // slapd.conf points the mdb database at this db folder, so it has to exist before slapadd
    // runs.
    if (!QDir(dir).mkpath(QStringLiteral("db")))
        return false;
    // %1 is the folder and %2 is the optional anonymous-bind line. The reader account may get at
    // most two entries per search. userPassword can only be used for binding or changed by its
    // owner; everything else can be read by anyone.
    QString configuration = QStringLiteral(R"(include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/inetorgperson.schema
pidfile %1/slapd.pid
argsfile %1/slapd.args
modulepath /usr/lib/ldap
moduleload back_mdb
TLSCACertificateFile %1/ca.pem
TLSCertificateFile %1/server.pem
TLSCertificateKeyFile %1/server.key
%2
database mdb
maxsize 1073741824
suffix "dc=example,dc=org"
rootdn "cn=admin,dc=example,dc=org"
rootpw adminpw
directory %1/db
limits dn.exact="cn=reader,dc=example,dc=org" size=2
access to attrs=userPassword by self write by anonymous auth by * none
access to * by * read
)")
                                .arg(dir, options.allowUnauthenticatedBind
                                              ? QStringLiteral("allow bind_anon_dn")
                                              : QString());
    QFile file(dir + QStringLiteral("/slapd.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(configuration.toUtf8());
    return true;
}

// Extra LDIF from the options is added as-is after the fixed entries, so it can depend on them.
bool SlapdServer::seed(const Options &options)
{
    const QString ldifPath = m_dir.path() + QStringLiteral("/seed.ldif");
    QFile ldif(ldifPath);
    if (!ldif.open(QIODevice::WriteOnly))
        return false;
    ldif.write(seedLdif().toUtf8());
    ldif.write(options.extraLdif);
    ldif.close();
    // slapadd loads the database straight from the configuration, before slapd is started.
    return run("slapadd", {"-q", "-f", m_dir.path() + "/slapd.conf", "-l", ldifPath});
}

bool SlapdServer::waitForListeners()
{
    // Each try waits up to one second for a connection.
    const auto accepts = [](quint16 port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(1000);
    };
    // Polls for up to 30 seconds. The condition is false while the process is not running, so a
    // slapd that exits early ends in a timeout.
    return test_support::waitUntil(
        [&] {
            return m_process.state() == QProcess::Running && accepts(m_ldapPort)
                   && accepts(m_ldapsPort);
        },
        30000);
}

bool SlapdServer::start(const Options &options)
{
    if (!m_dir.isValid() || !makeCertificates() || !writeConfiguration(options) || !seed(options)) {
        // A message already set by run is kept, since it carries the tool's own output.
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot prepare the folder ") + m_dir.path();
        return false;
    }
    m_ldapPort = freePort();
    m_ldapsPort = freePort();
    const QString urls = QStringLiteral("ldap://127.0.0.1:%1/ ldaps://127.0.0.1:%2/")
                             .arg(m_ldapPort)
                             .arg(m_ldapsPort);
    // slapd's error output goes straight to the test's own; readAll later sees only standard
    // output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -d 0 keeps slapd in the foreground, so QProcess keeps tracking the real server process.
    m_process.start("/usr/sbin/slapd", {"-d", "0", "-f", m_dir.path() + "/slapd.conf", "-h", urls});
    if (!m_process.waitForStarted(10000) || !waitForListeners()) {
        m_error = QStringLiteral("slapd does not listen: ")
                  + QString::fromLocal8Bit(m_process.readAll());
        return false;
    }
    return true;
}

void SlapdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A stopped process would not act on SIGTERM until it is continued, so it is resumed first.
    resume();
    m_process.terminate();
    // If slapd does not exit within 20 seconds, it is killed.
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SlapdServer::pause()
{
    // After SIGSTOP, open connections stay up but nothing is answered until resume.
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void SlapdServer::resume()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

QSslCertificate SlapdServer::caCertificate() const
{
    const QList<QSslCertificate> certificates
        = QSslCertificate::fromPath(m_dir.path() + QStringLiteral("/ca.pem"));
    // Returns a null certificate if ca.pem cannot be read.
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

bool SlapdServer::runTool(const QString &tool, const QStringList &arguments,
                          const QByteArray &input)
{
    // Runs a client tool with a simple bind (-x) as the admin account against the plain ldap port,
    // with the caller's arguments appended.
    return run(tool,
               QStringList{"-x", "-H", QStringLiteral("ldap://127.0.0.1:%1/").arg(m_ldapPort),
                           "-D", adminDn(), "-w", adminPassword()}
                   + arguments,
               input);
}
