#pragma once

#include "intercom/UserIntercomSummary.h"

namespace engine {
class Engine;
}

namespace permission_watchers {

// The summary's user's intercom wishes reduced to the rooms where he holds the
// matching right now: receiving audio needs canIntercomListen, sending audio
// canIntercomTalk, receiving camera video canIntercomWatchVideo and sending it
// canIntercomStreamVideo. A null summary stays null. Every room id costs one
// effective-permission computation; nothing is cached.
persistent_data_entities::UserIntercomSummary
filterIntercomRequestByPermissions(const persistent_data_entities::UserIntercomSummary &summary,
                                   engine::Engine *engine);

} // namespace permission_watchers
