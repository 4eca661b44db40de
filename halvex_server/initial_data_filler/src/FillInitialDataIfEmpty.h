#pragma once

#include <QString>

namespace engine {
class Engine;
}

// Gives a database without any user its first data: the default accounts and
// the welcome room (DefaultInitialDataFiller) when no test-data configuration
// is named. A database that holds a user is left alone, whatever else is
// asked. Returns false, after a critical log line, when the data asked for
// cannot be made: generated test data is not available in this server yet.
bool fillInitialDataIfEmpty(const QString &testDataFillerConfigPath, bool cloud,
                            engine::Engine *engine);
