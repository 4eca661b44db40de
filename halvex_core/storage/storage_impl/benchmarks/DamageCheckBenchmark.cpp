#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage_impl/StorageImpl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <memory>

// What the check for damage costs a start: opening the storage over a
// database of range(0) messages (with the check, which reads every page),
// beside the check's statement alone and the open without it (sqlite3
// calls). Warm: the file's pages are in the page cache, as after a restart;
// cold: they are dropped from it first, as after a reboot.

using namespace persistent_data_entities;

namespace {

// One database per size, made once for the whole executable: messages of a
// typical length with a reader's read time each, in turns of 10000.
QString databaseOfMessages(qint64 count)
{
    static std::map<qint64, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir> &folder = folders[count];
    const auto path = [&folder] { return folder->filePath("halvex_server_database_v9.db"); };
    if (folder)
        return path();
    folder = std::make_unique<QTemporaryDir>();
    storage_impl::StorageImpl storage(path(), nullptr);
    storage.userDao()->insertUser(
        User(1, "anna", User::passwordHashFromPassword("a"), UserStatus::Active, false, {}, 1, 1));
    storage.roomDao()->insertRoom(Room(1, RoomType::Public, "room", {}, 1, 1));
    for (qint64 id = 1; id <= count; ++id) {
        TextMessageProperties properties;
        properties.setTextMessageReadTimestamps(TextMessageReadTimestamps {{1, 1700000000000 + id}});
        storage.textMessageDao()->insertTextMessage(
            TextMessage(id, 1, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                        QStringLiteral("Message %1: the build of tonight is green again, and the "
                                       "release notes are in the wiki.")
                            .arg(id),
                        properties, 1700000000000 + id, 1700000000000 + id));
        if (id % 10000 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return path();
}

void dropFromPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

enum class Cache { Warm, Cold };

template<typename Open>
void measureOpening(benchmark::State &state, Cache cache, Open open)
{
    const QString path = databaseOfMessages(state.range(0));
    for (auto _ : state) {
        if (cache == Cache::Cold) {
            state.PauseTiming();
            dropFromPageCache(path);
            state.ResumeTiming();
        }
        open(path);
    }
    state.counters["MiB"] = double(QFile(path).size()) / (1 << 20);
}

void storageOpen(const QString &path)
{
    storage_impl::StorageImpl storage(path, nullptr);
    benchmark::DoNotOptimize(storage.databaseFilePathName());
}

// The statement alone, and SQLite's open with the first read of the schema
// that every start makes anyway.
void plainOpen(const QString &path, bool isChecked)
{
    sqlite3 *database = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr);
    const char *sql = isChecked ? "PRAGMA quick_check(1)" : "SELECT COUNT(*) FROM sqlite_schema";
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

void BM_OpenStorageWithTheCheckWarm(benchmark::State &state)
{
    measureOpening(state, Cache::Warm, storageOpen);
}
void BM_OpenStorageWithTheCheckCold(benchmark::State &state)
{
    measureOpening(state, Cache::Cold, storageOpen);
}
void BM_QuickCheckAloneWarm(benchmark::State &state)
{
    measureOpening(state, Cache::Warm, [](const QString &path) { plainOpen(path, true); });
}
void BM_QuickCheckAloneCold(benchmark::State &state)
{
    measureOpening(state, Cache::Cold, [](const QString &path) { plainOpen(path, true); });
}
void BM_OpenWithoutTheCheckCold(benchmark::State &state)
{
    measureOpening(state, Cache::Cold, [](const QString &path) { plainOpen(path, false); });
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

BENCHMARK(BM_OpenStorageWithTheCheckWarm)->Apply(sizes);
BENCHMARK(BM_OpenStorageWithTheCheckCold)->Apply(sizes);
BENCHMARK(BM_QuickCheckAloneWarm)->Apply(sizes);
BENCHMARK(BM_QuickCheckAloneCold)->Apply(sizes);
BENCHMARK(BM_OpenWithoutTheCheckCold)->Apply(sizes);

} // namespace
