#pragma once

#include <QString>

// What the server keeps is for its own user alone: the database holds every
// live session id (any of them logs in as its user), the password hashes and
// the TLS private key; the attachments are the users' private files; the logs
// and crash reports tell who did what. The server makes its folders 0700 and
// its files 0600 whatever umask it was started with; what it finds already
// open to others it leaves as it is, but says so at every start.
class OwnerOnlyFiles
{
public:
    // From now on the process makes folders 0700 and files 0600 (SQLite's
    // database and journal, the lock, attachments, uploads, logs and crash
    // reports alike): its file mode creation mask becomes 077. Called first
    // thing in the program, before any file is made.
    static void restrictCreation();
    // A WARNING line, with the chmod that closes it, when the folder or file
    // at the path grants its group or others any access. Nothing is changed:
    // the operator may have given a group its reasons.
    static void warnIfOthersMayAccess(const QString &path);
};
