#pragma once

#include "attachment_file_storage/AttachmentFileServer.h"

#include "prime/StringUtil.h"

#include <QObject>

namespace attachment_file_storage_impl {

// The one child of type T of the server object, found by its type and its
// object name (the full class name taken from fullMethodName) among the
// server's direct children, or made by create and named so. Each T passes
// the same method name every time.
template<typename T, typename Create>
T *findOrCreateServerChild(attachment_file_storage::AttachmentFileServer *server,
                           const char *fullMethodName, Create create)
{
    static const QString objectName
        = StringUtil::fullClassNameFromFullMethodName(QString::fromLatin1(fullMethodName));
    for (QObject *child : server->serverObject()->children()) {
        auto *found = qobject_cast<T *>(child);
        if (found && found->objectName() == objectName)
            return found;
    }
    T *created = create();
    created->setObjectName(objectName);
    return created;
}

} // namespace attachment_file_storage_impl
