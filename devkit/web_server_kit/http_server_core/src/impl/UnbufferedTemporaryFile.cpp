#include "impl/UnbufferedTemporaryFile.h"

#include <QDir>

namespace http_server_core_impl {

UnbufferedTemporaryFile::UnbufferedTemporaryFile(const QString &directory, QObject *parent)
    : QTemporaryFile(parent)
{
    const QDir folder(directory.isEmpty() ? QDir::tempPath() : directory);
    // The folder may have been cleaned away since the server started.
    folder.mkpath(QStringLiteral("."));
    setFileTemplate(folder.filePath(QStringLiteral("http_part_XXXXXX")));
}

bool UnbufferedTemporaryFile::open(OpenMode mode)
{
    Q_UNUSED(mode)
    return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

} // namespace http_server_core_impl

#include "moc_UnbufferedTemporaryFile.cpp"
