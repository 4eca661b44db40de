#pragma once

#include "framework/Message.h"
#include "framework/TypeNameText.h"
#include "messages/calls/IntercomSummaryEntries.h"

namespace client_server_protocol {

// The intercom summaries of the users around the requester. One group of
// entries per summary; one bad group discards the whole list.
class UserIntercomSummariesResponse
    : public ResponseWithoutErrorEntryMessage<
          UserIntercomSummariesResponse, NetworkMessageType::UserIntercomSummariesResponse,
          Field<"m_userIntercomSummaries", RunToEndEntries<IntercomSummaryEntries>, NotShown>>
{
public:
    using Message::Message;
    QString toString() const override
    {
        QStringList summaries;
        for (const auto &summary : userIntercomSummaries())
            summaries.append(summary.toString());
        return typeNameText(*this, QStringLiteral("m_userIntercomSummaries={"), summaries);
    }
    const QList<persistent_data_entities::UserIntercomSummary> &userIntercomSummaries() const
    {
        return value<"m_userIntercomSummaries">();
    }
};

} // namespace client_server_protocol
