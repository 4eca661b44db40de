#include "SmtpClient.h"

#include "impl/SmtpClientImpl.h"

// The moc code below makes Qt decide, once for the whole unit, whether QDebug
// can print its signals' argument types; decided before QDebug is declared,
// the answer is "no", and a later file of the same unity unit then finds no
// QDebug operator for a QMap<QString, QString>.
#include <QDebug>

SmtpClient *SmtpClient::create(const SmtpClientConfig &config, const QString &backupName,
                               QObject *parent)
{
    return new email_kit_impl::SmtpClientImpl(config, backupName, parent);
}

#include "moc_SmtpClient.cpp"
