#include "UdpTestPeer.h"

#include "udp_datagram_processor/UdpDatagramProcessor.h"

#include "intercom/UserIntercomSummary.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using persistent_data_entities::IntercomPeers;
using persistent_data_entities::UserIntercomSummary;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationMap;
using udp_datagram_processor::UdpDatagramProcessor;

constexpr qint64 roomId = 1;
const QByteArray frame(60, 'a'); // about 20 ms of Opus speech

// The sockets' waits need an application object.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "udp_datagram_processor_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// The relay on a loopback port with talkers and listeners in one room, each
// on a socket of its own; every listener has announced its address.
class RelayRoom
{
public:
    RelayRoom(int talkerCount, int listenerCount)
        : m_relay((ensureApplication(), nullptr))
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        m_port = probe.localPort();
        probe.close();
        m_relay.restartUdpListener(QHostAddress::LocalHost, m_port);
        UserToRoomRelationMap relations;
        for (int i = 0; i < talkerCount + listenerCount; ++i) {
            const bool isTalker = i < talkerCount;
            auto peer = std::make_unique<UdpTestPeer>(i + 1);
            m_relay.createUdpConnection(peer->userId(), peer->userSessionId(),
                                        peer->userSessionIdHash());
            m_relay.setUdpCryptKey(peer->userSessionId(), peer->udpCryptKey());
            const IntercomPeers room({roomId});
            m_relay.setUserIntercomSummary(peer->userSessionId(),
                                           isTalker ? UserIntercomSummary(i + 1, {}, room, {}, {})
                                                    : UserIntercomSummary(i + 1, room, {}, {}, {}));
            relations.insert(UserToRoomRelation(i + 1, roomId, {}));
            (isTalker ? m_talkers : m_listeners).push_back(std::move(peer));
        }
        m_relay.setUserToRoomRelations(relations);
        // Until the relay is bound and has every listener's address.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            for (auto &listener : m_listeners)
                listener->sendFrame(QByteArray(), m_port);
            m_talkers.front()->sendFrame(frame, m_port);
            if (m_listeners.back()->socket().waitForReadyRead(50))
                break;
        }
        QThread::msleep(50);
        drain();
    }

    // Takes what arrived, without opening it; returns the count.
    int drain()
    {
        int count = 0;
        for (auto &listener : m_listeners) {
            while (listener->socket().hasPendingDatagrams()) {
                listener->socket().receiveDatagram(2048);
                ++count;
            }
        }
        return count;
    }

    // Waits until that many datagrams reached the listeners.
    bool receive(int expected)
    {
        QElapsedTimer timer;
        timer.start();
        int received = 0;
        while (received < expected && timer.elapsed() < 5000)
            received += drain();
        return received == expected;
    }

    quint16 port() const { return m_port; }
    std::vector<std::unique_ptr<UdpTestPeer>> &talkers() { return m_talkers; }
    std::vector<std::unique_ptr<UdpTestPeer>> &listeners() { return m_listeners; }

private:
    UdpDatagramProcessor m_relay;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<UdpTestPeer>> m_talkers;
    std::vector<std::unique_ptr<UdpTestPeer>> m_listeners;
};

// Each iteration: every talker sends one frame; the relay decrypts it,
// checks it and sends one sealed copy to every listener.
void BM_RelayTenTalkersToHundredListeners(benchmark::State &state)
{
    RelayRoom room(10, 100);
    std::vector<QByteArray> sealed(room.talkers().size());
    qint64 forwarded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sealed beforehand: the clients' work is not the relay's.
        for (size_t i = 0; i < sealed.size(); ++i)
            sealed[i] = room.talkers()[i]->sealedFrame(frame);
        state.ResumeTiming();
        for (size_t i = 0; i < sealed.size(); ++i)
            room.talkers()[i]->send(sealed[i], room.port());
        if (!room.receive(int(sealed.size() * room.listeners().size()))) {
            state.SkipWithError("datagrams lost");
            break;
        }
        forwarded += qint64(sealed.size() * room.listeners().size());
    }
    state.counters["frames_in_per_s"]
            = benchmark::Counter(double(state.iterations()) * 10, benchmark::Counter::kIsRate);
    state.counters["datagrams_out_per_s"]
            = benchmark::Counter(double(forwarded), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayTenTalkersToHundredListeners)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One frame from its sending to its arrival at the last of the listeners.
void BM_RelayDelay(benchmark::State &state)
{
    RelayRoom room(1, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray sealed = room.talkers().front()->sealedFrame(frame);
        state.ResumeTiming();
        room.talkers().front()->send(sealed, room.port());
        if (!room.receive(int(room.listeners().size()))) {
            state.SkipWithError("datagrams lost");
            break;
        }
    }
}
BENCHMARK(BM_RelayDelay)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
