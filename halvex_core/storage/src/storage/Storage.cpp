/*
 * Defines the abstract storage's constructor and destructor; moc_Storage.cpp supplies its signals.
 */
#include "storage/Storage.h"

namespace storage {

Storage::Storage(QObject *parent)
    : QObject(parent)
{
}

Storage::~Storage() = default;

} // namespace storage

#include "moc_Storage.cpp"
