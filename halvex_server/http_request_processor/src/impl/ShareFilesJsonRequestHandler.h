#pragma once

#include "impl/JsonRequestHandler.h"

#include <QList>

namespace http_request_processor_impl {

struct ShareFilesForm;

// POST share-files?roomId=..&roomId=.. (or rid=.. when there is no roomId):
// one plain-text message with the body's files, posted into each room in
// turn as a binary client would post it. The files' checksums are checked
// before anything is created; then rooms are served one at a time, files one
// at a time, and the first failure ends the request with its answer.
// Nothing done before a failure is undone.
class ShareFilesJsonRequestHandler : public JsonRequestHandler
{
public:
    void processRequest() override;

private:
    QList<qint64> roomIdsFromQuery(JsonResponse *error) const;
    void startSteps(const QList<qint64> &roomIds, const ShareFilesForm &form);
};

} // namespace http_request_processor_impl
