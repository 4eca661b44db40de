#pragma once

#include "impl/JsonRequestHandlerTask.h"
#include "impl/UploadedFile.h"

#include <QList>
#include <QString>

namespace http_request_processor_impl {

// A plain-text message in one room, created as a binary client creates it,
// then the files attached to it one after another. A message that was not
// created ends the task with the failure: no file is attached to nothing.
class CreateTextMessageTask : public JsonRequestHandlerTask
{
public:
    CreateTextMessageTask(qint64 roomId, const QString &text, const QList<UploadedFile> &files,
                          JsonRequestHandler *handler);

    void start() override;

private:
    void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response) override;
    void addAttachments(qint64 textMessageId);

    qint64 m_roomId;
    QString m_text;
    QList<UploadedFile> m_files;
};

} // namespace http_request_processor_impl
