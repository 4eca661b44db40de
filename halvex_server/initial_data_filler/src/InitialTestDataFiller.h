#pragma once

#include <QObject>

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace initial_data_filler_impl {

class TestDataFillerContext;

// Fills an empty database with generated test data: users, private rooms,
// public rooms, text messages and attachments, each stage started when the
// one before it is done, all in steps from the event loop while the server
// already serves. Logs "*** DONE ***" at the end.
class InitialTestDataFiller : public QObject
{
public:
    // Null, after a critical log line, when the configuration is missing or
    // malformed. Otherwise the filler runs as a child of the server object,
    // which must outlive nothing else of it.
    static InitialTestDataFiller *start(const QString &configPath,
                                        attachment_file_storage::AttachmentFileServer *server);

private:
    InitialTestDataFiller(TestDataFillerContext *context, QObject *parent);

    void startChain();
    void onUserPopulatorDone();
    void onPrivateRoomPopulatorDone();
    void onPublicRoomPopulatorDone();
    void onTextMessagePopulatorDone();
    void onAttachmentPopulatorDone();

    TestDataFillerContext *m_context;
};

} // namespace initial_data_filler_impl
