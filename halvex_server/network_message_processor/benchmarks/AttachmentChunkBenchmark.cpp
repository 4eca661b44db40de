// The cost on the main thread of one upload or download chunk request, by
// chunk size: the handlers run directly against the server's attachment file
// storage and a SQLite database in a temporary folder. A 20 MiB file goes up
// or comes down whole per iteration; bytes per second are reported.

#include "impl/handlers/AppendAttachmentChunkRequestHandler.h"
#include "impl/handlers/AttachmentChunkRequestHandler.h"

#include "HalvexServer.h"
#include "HalvexServerSettings.h"

#include "messages/attachments/AppendAttachmentChunkResponse.h"
#include "messages/attachments/AttachmentChunkResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"

#include "attachments/Attachment.h"
#include "prime/Clock.h"
#include "rooms/Room.h"
#include "text_messages/TextMessageProperties.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "users/User.h"

#include "test_support/BenchmarkApplication.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using namespace persistent_data_entities;

namespace {

// 20 * 1024 * 1024 = 20,971,520 bytes, moved whole in each iteration.
constexpr qint64 fileSize = 20 * 1024 * 1024;

// A server over a fresh database with one user, one room and one message.
class AttachmentBench
{
public:
    // Builds one user, a public room with that user as its only member, and one plain text message
    // for attachments to belong to.
    AttachmentBench()
    {
        // The benchmark application is set up before any Qt object is created.
        test_support::ensureBenchmarkApplication();
        m_engine.reset(engine::Engine::create(
                new storage_impl::StorageImpl(m_folder.path() + QStringLiteral("/bench.db"), nullptr), nullptr));
        m_server = std::make_unique<halvex_server_core::HalvexServer>(
                halvex_server_core::HalvexServerSettings(HostPort("127.0.0.1", 0), false,
                                                         m_folder.path() + QStringLiteral("/attachments"),
                                                         1800, 604800),
                m_engine.get(), nullptr);
        const qint64 now = Clock::current().utcMillis();
        m_userId = m_engine->userEngine()->nextUserId();
        m_roomId = m_engine->roomEngine()->nextRoomId();
        m_engine->userEngine()->createUser(User(m_userId, QStringLiteral("bench"),
                                                User::passwordHashFromPassword(QStringLiteral("bench")),
                                                UserStatus::Active, false, UserProperties(), now, now));
        m_engine->roomEngine()->createRoom(Room(m_roomId, RoomType::Public, QStringLiteral("Bench"), {}, now, now),
                                           {UserToRoomRelation(m_userId, m_roomId, {})});
        // Attachments are created on this message.
        m_textMessageId = m_engine->textMessageEngine()->createNewTextMessage(
                m_userId, m_roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                TextMessageProperties());
    }

    // The server goes first because it holds the engine's raw pointer.
    ~AttachmentBench()
    {
        m_server.reset();
        m_engine.reset();
    }

    // Each call creates a new attachment declared at the full file size and puts it in the
    // upload-in-progress state before any chunk is sent.
    qint64 openUpload()
    {
        const qint64 attachmentId = m_engine->attachmentEngine()
                                            ->createNewAttachment(m_textMessageId, QStringLiteral("f"), fileSize)
                                            .attachmentId();
        m_engine->attachmentEngine()->setAttachmentState(attachmentId,
                                                         AttachmentState::UploadFromClientToServerInProgress);
        return attachmentId;
    }

    // Each request gets a new handler with the benchmark user and server as its context. The
    // response goes into a unique_ptr, so it is freed after each call.
    template<typename Handler>
    std::unique_ptr<Response> handle(const typename Handler::RequestType &request)
    {
        Handler handler(request);
        handler.setContext(m_userId, m_server.get(), QByteArray(), QByteArray());
        return std::unique_ptr<Response>(handler.handle());
    }

    void upload(qint64 attachmentId, const QByteArray &chunk)
    {
        // Offsets go 0, chunk, 2·chunk… until the file is full: 64 KiB chunks take 320 requests
        // and 1 MiB chunks take 20.
        for (qint64 offset = 0; offset < fileSize; offset += chunk.size())
            handle<AppendAttachmentChunkRequestHandler>(AppendAttachmentChunkRequest(1, attachmentId, offset, chunk));
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
};

void BM_AppendChunks(benchmark::State &state)
{
    AttachmentBench bench;
    // range(0) is the chunk size in KiB.
    const QByteArray chunk(int(state.range(0)) * 1024, 'x');
    for (auto _ : state)
        bench.upload(bench.openUpload(), chunk);
    // Each iteration moves one whole file, which gives the bytes-per-second figure.
    state.SetBytesProcessed(state.iterations() * fileSize);
}
BENCHMARK(BM_AppendChunks)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ReadChunks(benchmark::State &state)
{
    AttachmentBench bench;
    const qint64 attachmentId = bench.openUpload();
    // The data is uploaded once in 1 MiB chunks, outside the timed loop, so only reading is
    // measured.
    bench.upload(attachmentId, QByteArray(1024 * 1024, 'x'));
    const int length = int(state.range(0)) * 1024;
    for (auto _ : state) {
        // With 4096 KiB reads a pass takes 5 requests; with 64 KiB it takes 320.
        for (qint64 offset = 0; offset < fileSize; offset += length)
            benchmark::DoNotOptimize(bench.handle<AttachmentChunkRequestHandler>(
                    AttachmentChunkRequest(1, attachmentId, offset, length)));
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}
// Reads are timed at 64 KiB, 1 MiB and 4 MiB.
BENCHMARK(BM_ReadChunks)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace
