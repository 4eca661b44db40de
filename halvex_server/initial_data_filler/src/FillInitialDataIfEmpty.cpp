/*
 * Decides once, for a database without users, which filler gives it its first data.
 */
#include "FillInitialDataIfEmpty.h"

#include "DefaultInitialDataFiller.h"
#include "InitialTestDataFiller.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/Engine.h"
#include "engine/UserEngine.h"

bool fillInitialDataIfEmpty(const QString &testDataFillerConfigPath, bool cloud,
                            attachment_file_storage::AttachmentFileServer *server)
{
    // The attachment storage of this server is obtained before the user check, so it exists
    // whether or not anything is filled.
    attachment_file_storage::AttachmentFileStorage::instance(server);
    engine::Engine *engine = server->engine();
    if (engine->userEngine()->allUsers().size() > 0)
        return true;
    if (testDataFillerConfigPath.isEmpty()) {
        DefaultInitialDataFiller(engine, cloud).fill();
        return true;
    }
    // A null filler turns into false.
    return initial_data_filler_impl::InitialTestDataFiller::start(testDataFillerConfigPath, server);
}
