// Measures the server's HTTPS face on the loopback interface against its
// physical ceiling:
//   http_load [--server PROGRAM] [--seconds N] [--big-mib N] [--parallel N]
//             [--parallel-mib N] [--upload-path PATH] [--work-dir DIR]
//             [--web-api-only]
// starts the ceiling (this program with "--serve-ceiling": the server's TLS
// listener and sockets on one thread, answering from memory) and, with
// --server, the server program over a fresh storage and a web root holding a
// 1 KiB page and a large sparse file, each in a child process. wrk measures
// requests per second and latency of small GETs at 1, 16 and 64 connections,
// kept alive and with a new TLS connection per request; curl measures the
// download and the multipart upload of the large file and, against the
// server, many Range downloads at once while the server's resident memory is
// sampled; openssl measures what one core does in AES-GCM and RSA 4096.
// With the server, wrk also measures the Web API's JSON routes kept alive at
// 1, 16 and 64 connections: GET /api/v1/status and GET /api/v1/rooms with
// the Bearer of an administrator's Web API login, beside a static file of
// the status answer's size (--web-api-only measures only these); then a
// burst of 5,000 right Web API logins from 127.0.0.1, 16 at once, and, one
// at a time, each from an address of its own, wrong passwords of the
// administrator against names that do not exist, whose answers must take
// alike; and wrong passwords from one address past the login throttle's
// bound, which are answered unchecked.
// Prints the figures as a Markdown table.

#include "CeilingServer.h"
#include "CipherSpeed.h"
#include "CurlTransfer.h"
#include "FigureTable.h"
#include "LoginRun.h"
#include "ServedProcess.h"
#include "SmallPage.h"
#include "WebApiSession.h"
#include "WrkRun.h"

#include "ResidentMemory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr int connectionCounts[] = {1, 16, 64};
// What one core's AES-GCM is taken to do, the yardstick of the transfers.
constexpr double referenceCipherBytesPerSecond = 1.84e9;
const QString smallPath = QStringLiteral("/small.html");
// Only names of the static forms (/, *.html, *.js, *.css, *.ico) are served
// from the web root.
const QString bigPath = QStringLiteral("/big.js");

struct Options
{
    QString serverProgram;
    int seconds = 10;
    qint64 bigBytes = 1024 * mebibyte;
    int parallel = 64;
    qint64 parallelBytes = 64 * mebibyte;
    // Only the share-files route reads a form, and only with credentials:
    // the upload carries the administrator's Bearer and names no room, so
    // the server reads the whole form into temporary files and then answers
    // 400 "Room ID required".
    QString uploadPath = QStringLiteral("/api/v1/share-files");
    QString workDir;
    bool webApiOnly = false;
};

// The server writes its copy of an upload under its storage folder: on a
// memory file system with room for it, the upload measures the server
// rather than the disk.
QString defaultWorkDir(qint64 bigBytes)
{
    const QString memoryDir = QStringLiteral("/dev/shm");
    const QStorageInfo memory(memoryDir);
    if (QFileInfo(memoryDir).isWritable() && memory.bytesAvailable() > 2 * bigBytes)
        return memoryDir;
    return QDir::tempPath();
}

Options parseOptions(const QCoreApplication &application)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The server program."),
                                    QStringLiteral("PROGRAM"));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Seconds of each wrk run."), QStringLiteral("N"));
    const QCommandLineOption bigMib(QStringLiteral("big-mib"),
                                    QStringLiteral("Size of the large file in MiB."), QStringLiteral("N"));
    const QCommandLineOption parallel(QStringLiteral("parallel"),
                                      QStringLiteral("Downloads at once."), QStringLiteral("N"));
    const QCommandLineOption parallelMib(QStringLiteral("parallel-mib"),
                                         QStringLiteral("MiB asked by each of them."), QStringLiteral("N"));
    const QCommandLineOption uploadPath(QStringLiteral("upload-path"),
                                        QStringLiteral("Path the uploads are posted to."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption workDir(QStringLiteral("work-dir"),
                                     QStringLiteral("Folder for the temporary files "
                                                    "(default /dev/shm when it has room)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption webApiOnly(QStringLiteral("web-api-only"),
                                        QStringLiteral("Only the Web API's JSON routes (needs --server)."));
    parser.addOptions({server, seconds, bigMib, parallel, parallelMib, uploadPath, workDir, webApiOnly});
    parser.process(application);
    Options options;
    options.serverProgram = parser.value(server);
    if (parser.isSet(seconds))
        options.seconds = qMax(1, parser.value(seconds).toInt());
    if (parser.isSet(bigMib))
        options.bigBytes = qMax<qint64>(1, parser.value(bigMib).toLongLong()) * mebibyte;
    if (parser.isSet(parallel))
        options.parallel = qMax(1, parser.value(parallel).toInt());
    if (parser.isSet(parallelMib))
        options.parallelBytes = qMax<qint64>(1, parser.value(parallelMib).toLongLong()) * mebibyte;
    if (parser.isSet(uploadPath))
        options.uploadPath = parser.value(uploadPath);
    options.workDir = parser.isSet(workDir) ? parser.value(workDir)
                                            : defaultWorkDir(options.bigBytes);
    options.parallelBytes = qMin(options.parallelBytes, options.bigBytes);
    options.webApiOnly = parser.isSet(webApiOnly);
    return options;
}

void progress(const QString &what)
{
    std::fprintf(stderr, "http_load: %s\n", qPrintable(what));
}

// The folders of the server and its web root; the large file is sparse, so
// it is read from the page cache and is also what the uploads send.
struct Site
{
    QString storageDir;
    QString webRootDir;
    QString logDir;
    QString bigFile;
};

bool makeSite(const QTemporaryDir &work, qint64 bigBytes, Site *site)
{
    site->storageDir = work.filePath(QStringLiteral("storage"));
    site->webRootDir = work.filePath(QStringLiteral("web"));
    site->logDir = work.filePath(QStringLiteral("logs"));
    site->bigFile = site->webRootDir + bigPath;
    QFile page(site->webRootDir + smallPath);
    QFile big(site->bigFile);
    return QDir().mkpath(site->storageDir) && QDir().mkpath(site->webRootDir)
            && QDir().mkpath(site->logDir) && page.open(QIODevice::WriteOnly)
            && page.write(smallPage()) == smallPage().size() && big.open(QIODevice::WriteOnly)
            && big.resize(bigBytes);
}

std::unique_ptr<ServedProcess> startServer(const Options &options, const Site &site,
                                           const QTemporaryDir &work)
{
    const quint16 port = ServedProcess::freePort();
    auto server = std::make_unique<ServedProcess>(work.filePath(QStringLiteral("server.log")));
    const QStringList arguments{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                                QStringLiteral("--storage-dir"), site.storageDir,
                                QStringLiteral("--web-root-dir"), site.webRootDir,
                                QStringLiteral("--log-dir"), site.logDir};
    if (!server->startServer(options.serverProgram, arguments, port))
        return nullptr;
    return server;
}

QByteArray logTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    file.seek(qMax<qint64>(0, file.size() - 4096));
    return file.readAll();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

QString ratio(double server, double ceiling)
{
    if (server <= 0 || ceiling <= 0)
        return QStringLiteral("-");
    return QString::asprintf("%.2f", server / ceiling);
}

QString rateCell(const WrkFigures &figures)
{
    if (!figures.ok)
        return QStringLiteral("failed");
    QString cell = QString::asprintf("%.0f req/s, p50 %.2f ms, p99 %.2f ms",
                                     figures.requestsPerSecond, figures.p50Millis, figures.p99Millis);
    if (figures.errors > 0)
        cell += QStringLiteral(", %1 errors").arg(figures.errors);
    return cell;
}

void measureRequestRates(FigureTable *table, const ServedProcess &ceiling,
                         const ServedProcess *server, int seconds)
{
    for (const bool newConnectionPerRequest : {false, true}) {
        for (const int connections : connectionCounts) {
            const QString figure
                    = QStringLiteral("GET 1 KiB, %1, %2 conn.")
                              .arg(newConnectionPerRequest ? QStringLiteral("new TLS conn. per request")
                                                           : QStringLiteral("keep-alive"))
                              .arg(connections);
            progress(figure);
            const WrkFigures atCeiling = runWrk(ceiling.url(smallPath), connections,
                                                newConnectionPerRequest, seconds);
            const WrkFigures atServer = server ? runWrk(server->url(smallPath), connections,
                                                        newConnectionPerRequest, seconds)
                                               : WrkFigures();
            table->addRow(figure, rateCell(atCeiling), server ? rateCell(atServer) : QStringLiteral("-"),
                          ratio(atServer.requestsPerSecond, atCeiling.requestsPerSecond));
        }
    }
}

// The static file is the status answer itself, so that only the road
// through the server differs.
void measureWebApiRates(FigureTable *table, const ServedProcess &server, const Site &site, int seconds)
{
    progress(QStringLiteral("Web API login"));
    const WebApiSession session(server);
    if (!session.isValid()) {
        table->addNote(QStringLiteral("The Web API login failed: ") + session.errorString());
        return;
    }
    const QByteArray statusAnswer = session.get(QStringLiteral("/api/v1/status"));
    const qsizetype roomsSize = session.get(QStringLiteral("/api/v1/rooms")).size();
    const QString staticPath = QStringLiteral("/status-answer.html");
    QFile staticFile(site.webRootDir + staticPath);
    if (statusAnswer.isEmpty() || !staticFile.open(QIODevice::WriteOnly)
        || staticFile.write(statusAnswer) != statusAnswer.size()) {
        table->addNote(QStringLiteral("The status answer could not be read or copied into the web root."));
        return;
    }
    staticFile.close();
    const QStringList bearer{session.authorizationHeader()};
    for (const int connections : connectionCounts) {
        const QString kept = QStringLiteral("keep-alive, %1 conn.").arg(connections);
        progress(QStringLiteral("Web API, ") + kept);
        const WrkFigures atStatic = runWrk(server.url(staticPath), connections, false, seconds);
        const WrkFigures status = runWrk(server.url(QStringLiteral("/api/v1/status")), connections,
                                         false, seconds, bearer);
        const WrkFigures rooms = runWrk(server.url(QStringLiteral("/api/v1/rooms")), connections, false,
                                        seconds, bearer);
        table->addRow(QStringLiteral("GET static file of %1 bytes, %2").arg(statusAnswer.size()).arg(kept),
                      QStringLiteral("-"), rateCell(atStatic), QStringLiteral("-"));
        table->addRow(QStringLiteral("GET /api/v1/status (Bearer, %1 bytes), %2")
                              .arg(statusAnswer.size())
                              .arg(kept),
                      QStringLiteral("-"), rateCell(status),
                      ratio(status.requestsPerSecond, atStatic.requestsPerSecond)
                              + QStringLiteral(" of the static file"));
        table->addRow(QStringLiteral("GET /api/v1/rooms (Bearer, %1 bytes), %2").arg(roomsSize).arg(kept),
                      QStringLiteral("-"), rateCell(rooms),
                      ratio(rooms.requestsPerSecond, atStatic.requestsPerSecond)
                              + QStringLiteral(" of the static file"));
    }
}

constexpr int loginBurst = 5000;
constexpr int loginBurstParallel = 16;
constexpr int timedLogins = 40;
constexpr int loginsPastTheBound = 25;
// The server's default bound of wrong passwords per name and address.
constexpr int loginThrottleBurst = 5;

QString loginTimesCell(const LoginFigures &figures)
{
    if (!figures.ok)
        return QStringLiteral("failed");
    return QString::asprintf("median %.2f ms (%.2f-%.2f ms)", median(figures.answerMillis),
                             *std::min_element(figures.answerMillis.cbegin(), figures.answerMillis.cend()),
                             *std::max_element(figures.answerMillis.cbegin(), figures.answerMillis.cend()));
}

// The administrator that a fresh storage starts with logs in right, again
// and again from one address, as the users of a site behind one address do
// after a restart; then the answer times of failed logins.
void measureWebApiLogins(FigureTable *table, const ServedProcess &server)
{
    const QString url = server.url(QStringLiteral("/api/v1/login"));
    progress(QStringLiteral("%1 Web API logins").arg(loginBurst));
    const LoginFigures burst = runLogins(
            url, QList<LoginTry>(loginBurst, LoginTry{QStringLiteral("admin"), QStringLiteral("kepno"), {}}),
            loginBurstParallel, server.pid());
    table->addRow(QStringLiteral("%1 right Web API logins from 127.0.0.1, %2 at once")
                          .arg(loginBurst)
                          .arg(loginBurstParallel),
                  QStringLiteral("-"),
                  burst.ok ? QString::asprintf("%.0f logins/s, %d succeeded, server CPU %.2f ms per login",
                                               burst.loginsPerSecond(), burst.succeeded,
                                               burst.serverCpuSeconds * 1000 / loginBurst)
                           : QStringLiteral("failed"),
                  QStringLiteral("-"));

    progress(QStringLiteral("Web API login answer times"));
    QList<LoginTry> interleaved;
    for (int i = 0; i < timedLogins; ++i) {
        const QString from = QStringLiteral("127.0.%1.%2").arg(1 + i / 200).arg(10 + i % 200);
        interleaved.append({QStringLiteral("admin"), QStringLiteral("wrong-%1").arg(i), from});
        interleaved.append({QStringLiteral("nobody-%1").arg(i), QStringLiteral("kepno"), from});
    }
    const LoginFigures both = runLogins(url, interleaved, 1, server.pid());
    LoginFigures wrong = both;
    LoginFigures unknown = both;
    wrong.answerMillis.clear();
    unknown.answerMillis.clear();
    for (qsizetype i = 0; i < both.answerMillis.size(); ++i)
        (i % 2 ? unknown : wrong).answerMillis.append(both.answerMillis.at(i));
    table->addRow(QStringLiteral("Web API login, wrong password of an existing user, %1 tries each "
                                 "from its own address")
                          .arg(timedLogins),
                  QStringLiteral("-"), loginTimesCell(wrong), QStringLiteral("-"));
    table->addRow(QStringLiteral("Web API login, user name that does not exist, %1 tries each from "
                                 "its own address")
                          .arg(timedLogins),
                  QStringLiteral("-"), loginTimesCell(unknown),
                  ratio(median(unknown.answerMillis), median(wrong.answerMillis))
                          + QStringLiteral(" of the wrong password's median"));

    const LoginFigures pastTheBound = runLogins(
            url,
            QList<LoginTry>(loginThrottleBurst + loginsPastTheBound,
                            LoginTry{QStringLiteral("admin"), QStringLiteral("wrong"),
                                     QStringLiteral("127.0.0.9")}),
            1, server.pid());
    LoginFigures refused = pastTheBound;
    refused.answerMillis = pastTheBound.answerMillis.mid(loginThrottleBurst);
    table->addRow(QStringLiteral("Web API login, wrong password from one address, the %1 tries after "
                                 "the first %2")
                          .arg(loginsPastTheBound)
                          .arg(loginThrottleBurst),
                  QStringLiteral("-"), loginTimesCell(refused),
                  ratio(median(refused.answerMillis), median(wrong.answerMillis))
                          + QStringLiteral(" of a checked wrong password's median"));
}

QString transferCell(const TransferFigures &figures)
{
    if (!figures.ok)
        return QStringLiteral("failed");
    return QString::asprintf("%.0f MB/s (%lld bytes, status %d)", figures.megabytesPerSecond(),
                             static_cast<long long>(figures.bytes), figures.statusCode);
}

QString transferComparison(const TransferFigures &server, const TransferFigures &ceiling)
{
    if (!server.ok)
        return QStringLiteral("-");
    return ratio(server.megabytesPerSecond(), ceiling.megabytesPerSecond())
            + QString::asprintf(" (%.2f of 1.84 GB/s)",
                                server.megabytesPerSecond() * 1e6 / referenceCipherBytesPerSecond);
}

void measureTransfers(FigureTable *table, const ServedProcess &ceiling, const ServedProcess *server,
                      const Options &options, const Site &site)
{
    const QString size = QStringLiteral("%1 MiB").arg(options.bigBytes / mebibyte);
    progress(QStringLiteral("download of ") + size);
    const TransferFigures ceilingDownload = download(ceiling.url(bigPath));
    const TransferFigures serverDownload = server ? download(server->url(bigPath)) : TransferFigures();
    table->addRow(QStringLiteral("download of %1, one connection").arg(size),
                  transferCell(ceilingDownload), server ? transferCell(serverDownload) : QStringLiteral("-"),
                  transferComparison(serverDownload, ceilingDownload));
    std::optional<WebApiSession> session;
    if (server) {
        session.emplace(*server);
        if (!session->isValid())
            table->addNote(QStringLiteral("The Web API login for the uploads failed: ")
                           + session->errorString());
    }
    const QStringList bearer = session && session->isValid()
            ? QStringList{session->authorizationHeader()}
            : QStringList();
    // The first upload into a fresh server process has run several times
    // slower than the ones after it, so both are shown.
    for (const QString &round : {QStringLiteral("first"), QStringLiteral("again")}) {
        progress(QStringLiteral("multipart upload of %1, %2").arg(size, round));
        const TransferFigures ceilingUpload = upload(ceiling.url(options.uploadPath), site.bigFile);
        const TransferFigures serverUpload = server
                ? upload(server->url(options.uploadPath), site.bigFile, bearer)
                : TransferFigures();
        table->addRow(QStringLiteral("multipart upload of %1 (POST %2), %3")
                              .arg(size, options.uploadPath, round),
                      transferCell(ceilingUpload),
                      server ? transferCell(serverUpload) : QStringLiteral("-"),
                      transferComparison(serverUpload, ceilingUpload));
    }
}

void measureParallelDownloads(FigureTable *table, const ServedProcess &server, const Options &options)
{
    progress(QStringLiteral("%1 parallel downloads").arg(options.parallel));
    const ParallelDownloadFigures figures = downloadInParallel(
            server.url(bigPath), options.parallel, options.parallelBytes, server.pid());
    table->addRow(QStringLiteral("%1 parallel downloads of the first %2 MiB (Range), together")
                          .arg(options.parallel)
                          .arg(options.parallelBytes / mebibyte),
                  QStringLiteral("-"),
                  QString::asprintf("%.0f MB/s, %d of %d complete", figures.megabytesPerSecond,
                                    figures.complete, options.parallel),
                  QStringLiteral("-"));
    table->addRow(QStringLiteral("server VmRSS before / peak during / after them"), QStringLiteral("-"),
                  QStringLiteral("%1 / %2 / %3 kB")
                          .arg(figures.residentBeforeKb)
                          .arg(figures.residentPeakKb)
                          .arg(figures.residentAfterKb),
                  QStringLiteral("peak - before: %1 kB")
                          .arg(figures.residentPeakKb - figures.residentBeforeKb));
}

void noteCipherSpeeds(FigureTable *table, quint16 port)
{
    progress(QStringLiteral("openssl speed"));
    table->addNote(QString::asprintf(
            "One core (openssl speed, 16 KiB blocks): AES-128-GCM %.0f MB/s, AES-256-GCM %.0f MB/s; "
            "RSA 4096 %.0f signs/s (one per full handshake with the self-signed certificate).",
            cipherBytesPerSecond(QStringLiteral("aes-128-gcm")) / 1e6,
            cipherBytesPerSecond(QStringLiteral("aes-256-gcm")) / 1e6, rsa4096SignsPerSecond()));
    table->addNote(QStringLiteral("Negotiated by OpenSSL's client: ") + negotiatedCipher(port) + '.');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().value(1) == QStringLiteral("--serve-ceiling"))
        return serveCeiling(application.arguments().value(2).toLongLong());
    const Options options = parseOptions(application);
    if (options.webApiOnly && options.serverProgram.isEmpty()) {
        std::fprintf(stderr, "--web-api-only needs --server\n");
        return 1;
    }

    QTemporaryDir work(options.workDir + QStringLiteral("/http_load-XXXXXX"));
    Site site;
    if (!work.isValid() || !makeSite(work, options.bigBytes, &site)) {
        std::fprintf(stderr, "The temporary files could not be made under %s\n",
                     qPrintable(options.workDir));
        return 1;
    }
    FigureTable table;
    table.addNote(QStringLiteral("Machine: %1 cores; load average at the start: %2.")
                          .arg(QThread::idealThreadCount())
                          .arg(loadAverage()));
    table.addNote(QStringLiteral("Storage, web root and uploads under %1 (%2).")
                          .arg(work.path(),
                               QString::fromLatin1(QStorageInfo(work.path()).fileSystemType())));
    std::unique_ptr<ServedProcess> server;
    if (!options.serverProgram.isEmpty()) {
        progress(QStringLiteral("starting ") + options.serverProgram);
        server = startServer(options, site, work);
        if (!server) {
            std::fprintf(stderr, "The server did not answer. The end of its log:\n%s\n",
                         logTail(work.filePath(QStringLiteral("server.log"))).constData());
            return 1;
        }
        table.addNote(QStringLiteral("Server VmRSS when started: %1 kB.")
                              .arg(load_support::residentKilobytes(server->pid())));
    }

    if (options.webApiOnly) {
        measureWebApiRates(&table, *server, site, options.seconds);
        measureWebApiLogins(&table, *server);
        table.addNote(QStringLiteral("Load average at the end: %1.").arg(loadAverage()));
        std::printf("%s", qPrintable(table.toMarkdown()));
        return 0;
    }
    ServedProcess ceiling(work.filePath(QStringLiteral("ceiling.log")));
    if (!ceiling.startCeiling(application.applicationFilePath(), options.bigBytes)) {
        std::fprintf(stderr, "The ceiling server did not start\n");
        return 1;
    }
    // First, so that what the other runs left in the heap does not hide
    // what many downloads at once need.
    if (server)
        measureParallelDownloads(&table, *server, options);
    measureRequestRates(&table, ceiling, server.get(), options.seconds);
    if (server) {
        measureWebApiRates(&table, *server, site, options.seconds);
        measureWebApiLogins(&table, *server);
    }
    measureTransfers(&table, ceiling, server.get(), options, site);
    noteCipherSpeeds(&table, server ? server->port() : ceiling.port());
    table.addNote(QStringLiteral("Load average at the end: %1.").arg(loadAverage()));
    table.addNote(QStringLiteral(
            "wrk times a request from its first byte sent: with a new TLS connection per "
            "request the latency leaves out the connection and its handshake."));
    table.addNote(QStringLiteral(
            "MB = 10^6 bytes. The large file is sparse (read from the page cache); the ceiling "
            "streams it from memory and drops uploads as they arrive, while the server writes "
            "an upload's parts to temporary files under its storage folder."));
    std::printf("%s", qPrintable(table.toMarkdown()));
    return 0;
}
