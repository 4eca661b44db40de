#pragma once

#include "SmtpLine.h"

#include <QObject>

class QIODevice;

namespace email_kit_impl {

// Cuts what a server sends into reply lines. A line may end in CR LF or a
// bare LF. Lines that are not reply lines are dropped; a line longer than
// kMaxLineLength bytes with its line end is a server the reader gives up on.
class SmtpLineReader : public QObject
{
    Q_OBJECT

public:
    // RFC 5321 allows 512 octets for a reply line; eight times that leaves
    // room for chatty servers and still bounds what a peer can make us hold.
    static constexpr qint64 kMaxLineLength = 4096;

    // Reads device (not owned) on each readyRead.
    SmtpLineReader(QIODevice *device, QObject *parent);

signals:
    void ready(email_kit_impl::SmtpLine line);
    // Once; nothing is read afterwards.
    void lineTooLong();

private slots:
    void onDeviceReadyRead();

private:
    QIODevice *m_device;
    bool m_isOverflowed = false;
};

} // namespace email_kit_impl
