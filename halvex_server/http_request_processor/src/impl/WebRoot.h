#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QFile;
class QObject;
struct stat;

namespace http_request_processor_impl {

// The folder of the static web files. A file is handed out only when it is
// a regular file and the path the kernel opened, links resolved, lies
// inside the resolved folder: what is checked is what is read, so a link
// changed in between cannot lead outside.
//
// The folder itself may be a link that a new release repoints while the
// server runs; it is resolved again at most resolveIntervalMillis after the
// last time. Small files are kept once read and checked, and served from
// memory while their name still leads to the same inode, unchanged (one
// stat instead of opening, checking and reading).
class WebRoot
{
public:
    enum class Lookup {
        Opened,
        // Missing, not a regular file, or outside the folder: nothing tells
        // a file outside from a missing one.
        NotFound,
        // Inside, but it cannot be opened or read.
        Unreadable,
    };
    struct File
    {
        Lookup lookup = Lookup::NotFound;
        // Opened, up to wholeFileSize: the bytes, read at once (no file
        // stays open while the answer waits for its turn).
        QByteArray content;
        // Opened, larger: the file, open for reading, to be streamed.
        QFile *file = nullptr;
    };

    static constexpr qint64 resolveIntervalMillis = 1000;
    static constexpr qint64 wholeFileSize = 64 * 1024;
    // Small files read once are kept, up to this much in all, and served
    // again while the name still leads to the same, unchanged file.
    static constexpr qint64 maxCachedBytes = 8 * 1024 * 1024;

    explicit WebRoot(const QString &dir);

    const QString &dir() const { return m_dir; }
    // The file of that absolute, cleaned name; a file handed out open is a
    // child of parent.
    File open(const QString &fileName, QObject *parent) const;

private:
    // What tells a file apart from its earlier self: the same inode,
    // unchanged in size, content or status.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNanos = 0;
        qint64 changedNanos = 0;

        bool operator==(const Identity &other) const = default;
    };
    struct CachedFile
    {
        Identity identity;
        QByteArray content;
    };

    static Identity identityOf(const struct stat &status);
    File openChecked(const QString &fileName, QObject *parent) const;
    void remember(const QString &fileName, const Identity &identity, const QByteArray &content) const;
    bool isInside(const QString &resolvedPath) const;
    QString resolvedDir() const;

    mutable QHash<QString, CachedFile> m_cache;
    mutable qint64 m_cachedBytes = 0;

    QString m_dir;
    mutable QString m_resolvedDir;
    mutable qint64 m_resolvedAtMillis = 0;
    mutable bool m_isResolved = false;
};

} // namespace http_request_processor_impl
