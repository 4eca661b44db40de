/*
 * Bounds a lingering close with an ArrivalDeadline built from the LingeringRules. It adds up the
 * dropped bytes the owner reports and, at the bound, writes one rate-limited log line before
 * emitting expired. dropUnreadBytes stands apart: the owner calls it on the raw descriptor just
 * before closing.
 */
#include "LingeringDeadline.h"

#include "ArrivalDeadline.h"

#include "prime/LogLineTally.h"

#include <QDebug>

#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// The silence bound carries over, and grace and maximum are both the total with no time per KiB,
// so however fast bytes arrive the wait ends by totalMillis.
ArrivalRules arrivalRulesOf(const LingeringRules &rules)
{
    ArrivalRules arrival;
    arrival.silenceMillis = rules.silenceMillis;
    arrival.graceMillis = rules.totalMillis;
    arrival.millisPerKiB = 0;
    arrival.maxMillis = rules.totalMillis;
    return arrival;
}

LogLineTally &closedAtABound()
{
    // A function-local static: one tally for every deadline in the process, built on first use.
    static LogLineTally tally(LingeringDeadline::linesPerWindow, LingeringDeadline::windowMillis);
    return tally;
}

} // namespace

LingeringDeadline::LingeringDeadline(const LingeringRules &rules, const QHostAddress &peer,
                                     QObject *parent)
    : QObject(parent)
    , m_rules(rules)
    , m_peer(peer)
    , m_deadline(new ArrivalDeadline(arrivalRulesOf(rules), this))
{
    // The ArrivalDeadline is this object's child and goes with it; it is started here, so the
    // total counts from construction.
    connect(m_deadline, &ArrivalDeadline::expired, this, &LingeringDeadline::onExpired);
    m_deadline->start(0);
}

// Discarded by the system without a copy (MSG_TRUNC on TCP); no more than
// had come when it was asked, however fast the peer sends.
void LingeringDeadline::dropUnreadBytes(qintptr descriptor)
{
    int waiting = 0;
    if (::ioctl(int(descriptor), FIONREAD, &waiting) != 0)
        return;
    while (waiting > 0) {
        const ssize_t dropped
            = ::recv(int(descriptor), nullptr, size_t(waiting), MSG_TRUNC | MSG_DONTWAIT);
        // Zero or an error (nothing more waiting right now, or the peer closed) ends the loop
        // before the count is used up.
        if (dropped <= 0)
            return;
        waiting -= int(dropped);
    }
}

void LingeringDeadline::arrived(qint64 bytes)
{
    m_droppedBytes += qMax<qint64>(bytes, 0);
    m_deadline->arrived(bytes);
}

void LingeringDeadline::stop()
{
    m_deadline->stop();
}

void LingeringDeadline::onExpired()
{
    const bool wasSilent = m_deadline->wasSilent();
    closedAtABound().count([this, wasSilent](qint64 count, qint64 linesLeftOut) {
        if (linesLeftOut > 0) {
            qInfo().noquote() << linesLeftOut
                              << "lingering connections closed at a bound were not logged.";
        }
        const QString peer = m_peer.toString();
        if (wasSilent) {
            qInfo().noquote() << QStringLiteral(
                    "The lingering connection from %1 is closed: its peer sent nothing for %2 ms "
                    "and did not close (%3 closed at a lingering bound since the start).")
                    .arg(peer)
                    .arg(m_rules.silenceMillis)
                    .arg(count);
        } else {
            qInfo().noquote() << QStringLiteral(
                    "The lingering connection from %1 is cut off: its peer was still sending %2 "
                    "ms after the close, %3 bytes dropped (%4 closed at a lingering bound since "
                    "the start).")
                    .arg(peer)
                    .arg(m_rules.totalMillis)
                    .arg(m_droppedBytes)
                    .arg(count);
        }
    });
    // Emitted last, after the log line, so that nothing of this object is read after the owner's
    // handler has run.
    emit expired();
}

#include "moc_LingeringDeadline.cpp"
