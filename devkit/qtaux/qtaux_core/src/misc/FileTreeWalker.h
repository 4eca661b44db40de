#pragma once

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

// Walks directory trees depth-first, one entry per next(): every existing
// entry once, a directory before its contents, roots in the given order.
// A directory link back up the tree is returned but not entered again.
class FileTreeWalker
{
public:
    explicit FileTreeWalker(const QStringList &rootPaths);

    void reset();
    // The next entry, or a QFileInfo with an empty path when the walk is over.
    QFileInfo next();

private:
    void enter(const QFileInfo &directory);

    QStringList m_rootPaths;
    QList<QList<QFileInfo>> m_pending;
    QSet<QString> m_enteredDirectories; // canonical paths
};
