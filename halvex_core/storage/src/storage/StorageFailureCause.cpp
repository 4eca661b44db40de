/*
 * Turns a failure cause into the phrase shown to operators, and into the sentence a requester
 * gets, which adds that phrase except for Other.
 */
#include "storage/StorageFailureCause.h"

namespace storage {

QString storageFailureCauseText(StorageFailureCause cause)
{
    switch (cause) {
    case StorageFailureCause::DiskFull:
        return QStringLiteral("the disk is full");
    case StorageFailureCause::DiskError:
        return QStringLiteral("the disk reported an error");
    case StorageFailureCause::DatabaseDamaged:
        return QStringLiteral("the database is damaged");
    case StorageFailureCause::Other:
        // Other breaks to the fallback below, which also answers any value outside the four
        // listed.
        break;
    }
    return QStringLiteral("the database refused it");
}

QString changeNotStoredText(StorageFailureCause cause)
{
    // Other gets the sentence without a suffix.
    if (cause == StorageFailureCause::Other)
        return QStringLiteral("The server could not store the change.");
    return QStringLiteral("The server could not store the change: ") + storageFailureCauseText(cause);
}

} // namespace storage
