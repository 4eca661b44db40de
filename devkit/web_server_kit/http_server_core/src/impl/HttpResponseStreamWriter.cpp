#include "impl/HttpResponseStreamWriter.h"

#include "HttpRequestContext.h"
#include "WriteStallWatch.h"
#include "impl/ResponseBodySource.h"
#include "impl/ResponseFraming.h"

#include <algorithm>
#include <optional>

namespace http_server_core_impl {

struct HttpResponseStreamWriter::Entry
{
    // Null for interim bytes; guarded, since nothing stops a context from
    // being deleted while it waits.
    QPointer<HttpRequestContext> context;
    bool isInterim = false;
    bool isReady = false;
    bool isStarted = false;
    bool keepAlive = true;
    QByteArray head;
    qint64 headHanded = 0;
    std::optional<ResponseBodySource> body;
};

HttpResponseStreamWriter::HttpResponseStreamWriter(QTcpSocket *socket, qint64 stallTimeoutMillis,
                                                   QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_stallWatch(new WriteStallWatch(socket, stallTimeoutMillis, this))
{
    connect(m_stallWatch, &WriteStallWatch::stalled, this, &HttpResponseStreamWriter::stalled);
    connect(m_stallWatch, &WriteStallWatch::progressed, this,
            &HttpResponseStreamWriter::onSocketProgress);
}

// The contexts still queued die with the writer that owns them, unheard:
// their destruction must not move a queue being torn down.
HttpResponseStreamWriter::~HttpResponseStreamWriter()
{
    for (const std::unique_ptr<Entry> &entry : m_queue) {
        if (entry->context) {
            disconnect(entry->context, nullptr, this, nullptr);
            delete entry->context;
        }
    }
}

void HttpResponseStreamWriter::enqueue(HttpRequestContext *context)
{
    auto entry = std::make_unique<Entry>();
    entry->context = context;
    connect(context, &HttpRequestContext::responseReady, this,
            &HttpResponseStreamWriter::onResponseReady);
    // A context deleted while it waits leaves a gap no answer can fill.
    connect(context, &QObject::destroyed, this, &HttpResponseStreamWriter::writeMore);
    m_queue.push_back(std::move(entry));
}

void HttpResponseStreamWriter::enqueueAnswered(HttpRequestContext *context)
{
    enqueue(context);
    m_queue.back()->isReady = true;
    writeMore();
}

void HttpResponseStreamWriter::enqueueInterim(const QByteArray &bytes)
{
    auto entry = std::make_unique<Entry>();
    entry->isInterim = true;
    entry->isReady = true;
    entry->isStarted = true;
    entry->head = bytes;
    m_queue.push_back(std::move(entry));
    writeMore();
}

int HttpResponseStreamWriter::queuedCount() const
{
    return int(
        std::count_if(m_queue.cbegin(), m_queue.cend(),
                      [](const std::unique_ptr<Entry> &entry) { return !entry->isInterim; }));
}

bool HttpResponseStreamWriter::isIdle() const
{
    return m_queue.empty();
}

void HttpResponseStreamWriter::onSocketProgress()
{
    m_isOnSocketProgress = true;
    writeMore();
    m_isOnSocketProgress = false;
}

void HttpResponseStreamWriter::onResponseReady()
{
    const auto *context = qobject_cast<HttpRequestContext *>(sender());
    for (const std::unique_ptr<Entry> &entry : m_queue) {
        if (entry->context == context)
            entry->isReady = true;
    }
    writeMore();
}

void HttpResponseStreamWriter::writeMore()
{
    // A socket that is closing or gone takes nothing more; its connection
    // is being torn down.
    while (!m_queue.empty() && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        Entry &entry = *m_queue.front();
        if (!entry.isStarted && !entry.context) {
            emit error();
            return;
        }
        if (!entry.isReady)
            return;
        if (!entry.isStarted && !start(entry)) {
            emit error();
            return;
        }
        const Step step = writeStep(entry);
        if (step == Step::Failed) {
            emit error();
            return;
        }
        m_stallWatch->watch();
        // An answer has been written when its last byte has left the
        // socket, not when it was handed over.
        if (step == Step::MoreToWrite || (!entry.isInterim && pendingBytes() > 0))
            return;
        retireFront();
    }
}

bool HttpResponseStreamWriter::start(Entry &entry)
{
    const ResponseFraming framing(entry.context);
    entry.head = framing.head();
    entry.keepAlive = framing.keepAlive();
    if (framing.body())
        entry.body.emplace(framing.body(), framing.bodyFirst(), framing.bodyLength());
    entry.isStarted = true;
    return !entry.body || entry.body->start();
}

HttpResponseStreamWriter::Step HttpResponseStreamWriter::writeStep(Entry &entry)
{
    if (entry.headHanded < entry.head.size()) {
        QByteArray piece = entry.head.mid(entry.headHanded, headerPieceSize);
        const qsizetype headPart = piece.size();
        // A small body leaves with the end of its head: one write, one TLS
        // record, one system call.
        const bool isLastHeadPiece = entry.headHanded + headPart == entry.head.size();
        if (isLastHeadPiece && entry.body && entry.body->remaining() <= bodyPieceSize
            && !entry.body->appendRestTo(&piece))
            return Step::Failed;
        if (m_socket->write(piece) != piece.size())
            return Step::Failed;
        entry.headHanded += headPart;
        if (entry.headHanded < entry.head.size())
            return Step::MoreToWrite;
    }
    if (!entry.body || entry.body->atEnd())
        return Step::AllHanded;
    if (pendingBytes() >= maxPendingBytes)
        return Step::MoreToWrite;
    if (entry.body->writeTo(m_socket, bodyPieceSize) < 0)
        return Step::Failed;
    return entry.body->atEnd() ? Step::AllHanded : Step::MoreToWrite;
}

// The context lives while responseWritten is heard, and goes after it.
void HttpResponseStreamWriter::retireFront()
{
    const std::unique_ptr<Entry> entry = std::move(m_queue.front());
    m_queue.pop_front();
    if (entry->isInterim)
        return;
    const bool isOnSocketProgress = m_isOnSocketProgress;
    if (entry->context)
        disconnect(entry->context, nullptr, this, nullptr);
    emit responseWritten(entry->keepAlive);
    if (!entry->context)
        return;
    // On the socket's progress no code of the answer's is on the stack, and
    // the context goes at once; an answer that completed just now may still
    // be in its sender's hands.
    if (isOnSocketProgress)
        delete entry->context;
    else
        entry->context->deleteLater();
}

qint64 HttpResponseStreamWriter::pendingBytes() const
{
    return WriteStallWatch::unsentBytes(*m_socket);
}

} // namespace http_server_core_impl

#include "moc_HttpResponseStreamWriter.cpp"
