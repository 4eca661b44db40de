#pragma once

#include "LdapEntry.h"
#include "LdapResult.h"
#include "LdapSearchParameters.h"

#include <QObject>

class LdapClient;

// The outcome of one search: InProgress until the SearchResultDone arrives
// (Finished) or the client drops to Disconnected, BindFailed or Error while
// waiting (Failed). A Failed search becomes Finished if its Done still comes,
// unless it failed for bringing more than the client's search results byte
// limit (LdapClient::setSearchResultsByteLimit) or the shared budget of every
// search (LdapClient::setSharedSearchResultsBudget): that one stays Failed and
// empty.
class LdapSearchResults : public QObject
{
    Q_OBJECT

public:
    enum State { InProgress = 0, Finished = 1, Failed = 2 };
    Q_ENUM(State)

    virtual LdapClient *client() const = 0;
    virtual State state() const = 0;
    // In wire order; entries arrive before the search is Finished.
    virtual const QList<LdapEntry> &entries() const = 0;
    // The SearchResultDone's result: a Finished search holds every entry only
    // when its code is Success (not SizeLimitExceeded, TimeLimitExceeded,
    // NoSuchObject...). Null until the Done arrives, and for a search cut
    // short.
    virtual const LdapResult &result() const = 0;

    // For a caller that needs to know only whether there are none, one or
    // more (count 2): once the search holds count entries it is Finished and
    // cut short, the client abandons it on the server and reads nothing more
    // of it, whatever the server still sends. Call right after the search.
    virtual void stopAfterEntries(int count) = 0;
    virtual bool isCutShort() const = 0;

    const LdapSearchParameters &parameters() const { return m_parameters; }

signals:
    void stateChanged();

protected:
    LdapSearchResults(const LdapSearchParameters &parameters, QObject *parent)
        : QObject(parent)
        , m_parameters(parameters)
    {
    }

private:
    LdapSearchParameters m_parameters;
};
