/*
 * Pulls complete lines off the device each time it has data, strips CR LF or LF, and emits each
 * line that parses as a reply line; a line that outgrows kMaxLineLength stops all further reading.
 */
#include "SmtpLineReader.h"

#include <QIODevice>

namespace email_kit_impl {

SmtpLineReader::SmtpLineReader(QIODevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
{
    connect(device, &QIODevice::readyRead, this, &SmtpLineReader::onDeviceReadyRead);
}

void SmtpLineReader::onDeviceReadyRead()
{
    // A slot of ours may close the device while lines are still buffered.
    while (!m_isOverflowed && m_device->isOpen()) {
        if (!m_device->canReadLine()) {
            // With no line end yet, the line counts as too long only once more than kMaxLineLength
            // unterminated bytes wait; otherwise the loop waits for more data.
            if (m_device->bytesAvailable() > kMaxLineLength) {
                m_isOverflowed = true;
                emit lineTooLong();
            }
            return;
        }
        QByteArray line = m_device->readLine(kMaxLineLength);
        if (!line.endsWith('\n')) {
            m_isOverflowed = true;
            emit lineTooLong();
            return;
        }
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        const SmtpLine smtpLine = SmtpLine::parse(line);
        if (smtpLine.isValid())
            emit ready(smtpLine);
    }
}

} // namespace email_kit_impl

#include "moc_SmtpLineReader.cpp"
