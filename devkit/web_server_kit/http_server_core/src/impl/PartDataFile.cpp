/*
 * A QFile that closes and removes its file when it is destroyed.
 */
#include "impl/PartDataFile.h"

namespace http_server_core_impl {

PartDataFile::PartDataFile(const QString &fileName)
    : QFile(fileName)
{
}

PartDataFile::~PartDataFile()
{
    close();
    remove();
}

} // namespace http_server_core_impl
