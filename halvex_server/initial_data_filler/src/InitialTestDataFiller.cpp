/*
 * Chains the five populators: each one's done() signal creates and starts the next, users first
 * and attachments last. The filler owns the shared context and, as their parent, the populators.
 * Each populator deletes itself once done, while the filler stays alive under the server object
 * after the chain ends.
 */
#include "InitialTestDataFiller.h"

#include "AttachmentPopulator.h"
#include "PrivateRoomPopulator.h"
#include "PublicRoomPopulator.h"
#include "TestDataFillerContext.h"
#include "TextMessagePopulator.h"
#include "UserPopulator.h"

#include "attachment_file_storage/AttachmentFileServer.h"

#include <QDebug>

namespace initial_data_filler_impl {

InitialTestDataFiller *
InitialTestDataFiller::start(const QString &configPath,
                             attachment_file_storage::AttachmentFileServer *server)
{
    // The context is made without a parent and then handed to the filler, so it lives exactly as
    // long as the filler.
    TestDataFillerContext *context = TestDataFillerContext::create(configPath, server, nullptr);
    if (!context)
        return nullptr;
    auto *filler = new InitialTestDataFiller(context, server->serverObject());
    context->setParent(filler);
    filler->startChain();
    return filler;
}

InitialTestDataFiller::InitialTestDataFiller(TestDataFillerContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void InitialTestDataFiller::startChain()
{
    auto *populator = new UserPopulator(m_context, this);
    // done() is emitted before the populator is scheduled for deletion, so this slot runs while
    // the sender still exists.
    connect(populator, &Populator::done, this, &InitialTestDataFiller::onUserPopulatorDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::onUserPopulatorDone()
{
    auto *populator = new PrivateRoomPopulator(m_context, this);
    connect(populator, &Populator::done, this, &InitialTestDataFiller::onPrivateRoomPopulatorDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::onPrivateRoomPopulatorDone()
{
    auto *populator = new PublicRoomPopulator(m_context, this);
    connect(populator, &Populator::done, this, &InitialTestDataFiller::onPublicRoomPopulatorDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::onPublicRoomPopulatorDone()
{
    auto *populator = new TextMessagePopulator(m_context, this);
    connect(populator, &Populator::done, this, &InitialTestDataFiller::onTextMessagePopulatorDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::onTextMessagePopulatorDone()
{
    auto *populator = new AttachmentPopulator(m_context, this);
    connect(populator, &Populator::done, this, &InitialTestDataFiller::onAttachmentPopulatorDone);
    // start() here only calls startAndDeleteLaterWhenDone(), like the stages before it.
    populator->start();
}

void InitialTestDataFiller::onAttachmentPopulatorDone()
{
    qDebug() << "*** DONE ***";
}

} // namespace initial_data_filler_impl
