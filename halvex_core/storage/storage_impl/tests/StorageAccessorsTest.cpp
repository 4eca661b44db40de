/*
 * Checks that each DAO accessor of the storage returns a non-null object of its own, and that the
 * object stays the same from call to call.
 */
#include "StorageFixture.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using StorageAccessorsTest = StorageFixture;

// Every accessor, as the engines call them.
std::vector<const void *> daosOf(storage::Storage *storage)
{
    return {storage->userDao(),
            storage->userPictureDao(),
            storage->roomDao(),
            storage->userToRoomRelationDao(),
            storage->textMessageDao(),
            storage->attachmentDao(),
            storage->attachmentUploadTaskDao(),
            storage->attachmentDownloadTaskDao(),
            storage->localDataItemDao(),
            storage->serverPropertyDao(),
            storage->userSessionSnapshotDao()};
}

TEST_F(StorageAccessorsTest, EveryTableHasItsOwnDaoForTheStoragesLife)
{
    const std::vector<const void *> first = daosOf(m_storage.get());

    // A second round gives the same pointers in the same order.
    EXPECT_EQ(daosOf(m_storage.get()), first);
    // A set drops duplicates, so equal sizes mean no two accessors share an object.
    EXPECT_EQ(std::set<const void *>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(std::count(first.begin(), first.end(), nullptr), 0);
}

} // namespace
