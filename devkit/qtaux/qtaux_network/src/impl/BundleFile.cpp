/*
 * Reads a whole file into a byte array, failing only when it cannot be opened.
 */
#include "impl/BundleFile.h"

#include <QFile>

namespace qtaux_network_impl {

// On an open failure it returns false and leaves *out as it was.
bool readBundleFile(const QString &path, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *out = file.readAll();
    return true;
}

} // namespace qtaux_network_impl
