#include "FillInitialDataIfEmpty.h"

#include "DefaultInitialDataFiller.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include <QDebug>

bool fillInitialDataIfEmpty(const QString &testDataFillerConfigPath, bool cloud,
                            engine::Engine *engine)
{
    if (engine->userEngine()->allUsers().size() > 0)
        return true;
    if (!testDataFillerConfigPath.isEmpty()) {
        qCritical() << "Cannot fill the database with test data, this server does not generate it:"
                    << testDataFillerConfigPath;
        return false;
    }
    DefaultInitialDataFiller(engine, cloud).fill();
    return true;
}
