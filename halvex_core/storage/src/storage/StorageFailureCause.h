#pragma once

#include <QString>

namespace storage {

// Why the database refused a statement or a commit, as far as it matters to
// whoever made the change and to the operator: a full disk passes when room
// is made, a disk error may, a damaged file never does.
enum class StorageFailureCause {
    Other,
    DiskFull,
    DiskError,
    DatabaseDamaged,
};

// "the disk is full", "the disk reported an error", "the database is
// damaged", or "the database refused it" for Other.
QString storageFailureCauseText(StorageFailureCause cause);

// What a requester is told of a change that the database did not store, e.g.
// "The server could not store the change: the disk is full"; for Other the
// plain "The server could not store the change."
QString changeNotStoredText(StorageFailureCause cause);

} // namespace storage
