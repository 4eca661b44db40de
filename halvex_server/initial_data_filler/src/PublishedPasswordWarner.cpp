/*
 * Checks each published account against its published password once, when the warner is built. In
 * cloud mode it also listens to the engine's events and checks the administrator again, but only
 * when an update changes that account's password hash.
 */
#include "PublishedPasswordWarner.h"

#include "DefaultInitialDataFiller.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserUpdatedEngineEvent.h"
#include "users/UserPassword.h"

#include <QDebug>

using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

PublishedPasswordWarner::PublishedPasswordWarner(engine::Engine *engine, bool cloud,
                                                 QObject *parent)
    : QObject(parent)
{
    // A published account that does not exist gives a null user, which warnIfPublished skips.
    for (const DefaultInitialDataFiller::PublishedAccount &account :
         DefaultInitialDataFiller::publishedAccounts())
        warnIfPublished(engine->userEngine()->findUserByUserName(account.userName),
                        account.password);
    if (cloud)
        connect(engine, &engine::Engine::engineEvent, this,
                &PublishedPasswordWarner::onEngineEvent);
}

void PublishedPasswordWarner::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::UserUpdated)
        return;
    const auto &updated = static_cast<const engine::UserUpdatedEngineEvent &>(event);
    // The administrator is assumed to be the first entry of publishedAccounts(), so the order of
    // that list matters here.
    const DefaultInitialDataFiller::PublishedAccount administrator
            = DefaultInitialDataFiller::publishedAccounts().constFirst();
    // The cheap hash comparison runs first, so the slow password match is skipped for updates that
    // leave the password alone.
    if (updated.user().userName() == administrator.userName
        && updated.user().passwordHash() != updated.oldUser().passwordHash())
        warnIfPublished(updated.user(), administrator.password);
}

void PublishedPasswordWarner::warnIfPublished(const User &user, const QString &publishedPassword)
{
    // The null test comes first, so no hash is derived for a missing user.
    if (user.isNull() || !UserPassword::matchesPassword(publishedPassword, user.passwordHash()))
        return;
    qWarning().noquote().nospace()
            << "The account \"" << user.userName()
            << "\" still has its published default password: anyone can log in as it. "
               "Change it with halvex_server --change-password --username "
            << user.userName() << " --password NEW_PASSWORD";
}

#include "moc_PublishedPasswordWarner.cpp"
