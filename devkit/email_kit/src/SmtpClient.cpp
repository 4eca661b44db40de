#include "SmtpClient.h"

#include "impl/SmtpClientImpl.h"

// The moc code below fixes, for this unit, whether its signals' types have a
// debug stream operator; without QDebug it fixes "none", and a later unit of
// the same unity file then finds no QDebug operator for QMap<QString, QString>.
#include <QDebug>

SmtpClient *SmtpClient::create(const SmtpClientConfig &config, const QString &backupName,
                               QObject *parent)
{
    return new email_kit_impl::SmtpClientImpl(config, backupName, parent);
}

#include "moc_SmtpClient.cpp"
