#include "impl/WebRoot.h"

#include "prime/Clock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http_request_processor_impl {

namespace {

// The path an open descriptor stands for, in one system call where
// resolving a name walks each of its components; empty when unknown.
QString openedPath(int fd)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size <= 0 || size == ssize_t(sizeof target))
        return QString();
    return QFile::decodeName(QByteArray(target, qsizetype(size)));
}

// The whole of a small file, as long as it was when opened; false when
// reading fails.
bool readWhole(int fd, qint64 size, QByteArray *content)
{
    content->resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, content->data() + done, size_t(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += count;
    }
    content->truncate(done);
    return true;
}

qint64 nanosOf(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

WebRoot::WebRoot(const QString &dir)
    : m_dir(dir)
{
}

WebRoot::Identity WebRoot::identityOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            nanosOf(status.st_mtim), nanosOf(status.st_ctim)};
}

// A name that still leads to a file read and checked before, unchanged,
// costs one system call; anything else is opened and checked again.
WebRoot::File WebRoot::open(const QString &fileName, QObject *parent) const
{
    const auto cached = m_cache.constFind(fileName);
    if (cached != m_cache.cend()) {
        struct stat status;
        if (::stat(QFile::encodeName(fileName).constData(), &status) == 0
            && identityOf(status) == cached->identity) {
            File result;
            result.lookup = Lookup::Opened;
            result.content = cached->content;
            return result;
        }
        m_cachedBytes -= cached->content.size();
        m_cache.erase(cached);
    }
    return openChecked(fileName, parent);
}

WebRoot::File WebRoot::openChecked(const QString &fileName, QObject *parent) const
{
    File result;
    // Non-blocking: opening a pipe would wait for its writer.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const bool isDenied = errno == EACCES || errno == EPERM;
        if (isDenied && isInside(QFileInfo(fileName).canonicalFilePath()))
            result.lookup = Lookup::Unreadable;
        return result;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !isInside(openedPath(fd))) {
        ::close(fd);
        return result;
    }
    result.lookup = Lookup::Opened;
    if (status.st_size <= wholeFileSize) {
        if (readWhole(fd, status.st_size, &result.content))
            remember(fileName, identityOf(status), result.content);
        else
            result.lookup = Lookup::Unreadable;
        ::close(fd);
        return result;
    }
    result.file = new QFile(parent);
    if (!result.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        delete result.file;
        result.file = nullptr;
        result.lookup = Lookup::Unreadable;
    }
    return result;
}

// A file that changed while it was read is not kept: its bytes may belong
// to neither version.
void WebRoot::remember(const QString &fileName, const Identity &identity,
                       const QByteArray &content) const
{
    if (content.size() != identity.size)
        return;
    if (m_cachedBytes + content.size() > maxCachedBytes) {
        m_cache.clear();
        m_cachedBytes = 0;
    }
    m_cache.insert(fileName, CachedFile {identity, content});
    m_cachedBytes += content.size();
}

bool WebRoot::isInside(const QString &resolvedPath) const
{
    const QString dir = resolvedDir();
    if (dir.isEmpty() || resolvedPath.isEmpty())
        return false;
    return resolvedPath.startsWith(dir.endsWith(u'/') ? dir : dir + u'/');
}

QString WebRoot::resolvedDir() const
{
    const qint64 now = Clock::current().monotonicMillis();
    if (!m_isResolved || now - m_resolvedAtMillis >= resolveIntervalMillis) {
        m_resolvedDir = QFileInfo(m_dir).canonicalFilePath();
        m_resolvedAtMillis = now;
        m_isResolved = true;
    }
    return m_resolvedDir;
}

} // namespace http_request_processor_impl
