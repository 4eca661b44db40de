#include "SmtpClient.h"

#include "impl/SmtpClientImpl.h"

SmtpClient *SmtpClient::create(const SmtpClientConfig &config, const QString &backupName,
                               QObject *parent)
{
    return new email_kit_impl::SmtpClientImpl(config, backupName, parent);
}

#include "moc_SmtpClient.cpp"
