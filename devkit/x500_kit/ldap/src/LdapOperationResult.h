#pragma once

#include "LdapResult.h"
#include "LdapSearchResults.h"

#include <QObject>

class LdapClient;

// The outcome of one add, delete, compare, modifyDN or modify: Finished with
// the server's LdapResult whatever its code (a compare ends with CompareTrue
// or CompareFalse), or Failed as a search fails.
class LdapOperationResult : public QObject
{
    Q_OBJECT

public:
    virtual LdapClient *client() const = 0;
    virtual LdapSearchResults::State state() const = 0;
    // Null until the response arrives.
    virtual const LdapResult &result() const = 0;

signals:
    void stateChanged();

protected:
    explicit LdapOperationResult(QObject *parent) : QObject(parent) {}
};
