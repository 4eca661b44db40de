/*
 * Walks the roots depth-first with a stack of entry lists: the roots form the bottom list, and
 * each entered directory pushes its listing on top. next takes the first entry of the top list and
 * pops emptied lists, so a directory's contents come right after it.
 */
#include "misc/FileTreeWalker.h"

#include <QDir>

FileTreeWalker::FileTreeWalker(const QStringList &rootPaths)
    : m_rootPaths(rootPaths)
{
    reset();
}

void FileTreeWalker::reset()
{
    m_pending.clear();
    m_enteredDirectories.clear();
    QList<QFileInfo> roots;
    for (const QString &path : m_rootPaths)
        roots.append(QFileInfo(path));
    m_pending.append(roots);
}

QFileInfo FileTreeWalker::next()
{
    while (!m_pending.isEmpty()) {
        if (m_pending.last().isEmpty()) {
            m_pending.removeLast();
            continue;
        }
        const QFileInfo entry = m_pending.last().takeFirst();
        // Entries that vanished since they were listed, and broken links, are skipped.
        if (!entry.exists())
            continue;
        if (entry.isDir())
            enter(entry);
        return entry;
    }
    return QFileInfo();
}

void FileTreeWalker::enter(const QFileInfo &directory)
{
    // Canonical paths resolve links, so a directory reached twice is listed once and a link loop
    // ends.
    const QString canonicalPath = directory.canonicalFilePath();
    if (m_enteredDirectories.contains(canonicalPath))
        return;
    m_enteredDirectories.insert(canonicalPath);
    m_pending.append(QDir(directory.absoluteFilePath())
                         .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort));
}
