#include "LiveSessionsTest.h"

#include "CallManager.h"

#include "TcpConnectionPool.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include "messages/calls/CallAcceptedEvent.h"
#include "messages/calls/CallEndedEvent.h"
#include "messages/calls/IncomingCallEvent.h"

#include <QMap>

namespace {

using namespace halvex_server_core;
using client_server_protocol::CallAcceptedEvent;
using client_server_protocol::CallEndedEvent;
using client_server_protocol::CallEndReason;
using client_server_protocol::IncomingCallEvent;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using persistent_data_entities::ClientType;

// The devices of a call: the caller A (user 1), the callee's two devices B1
// and B2 (user 2) and a third user's device C (user 3).
enum Who { A, B1, B2, C };
enum Action { Accept, End, StartAgain };

// What a device received: "accepted", "incoming", or the end reason's name.
QString describe(const NetworkMessage &message)
{
    if (message.type() == NetworkMessageType::CallAcceptedEvent)
        return QStringLiteral("accepted");
    if (message.type() == NetworkMessageType::IncomingCallEvent)
        return QStringLiteral("incoming");
    if (message.type() == NetworkMessageType::CallEndedEvent)
        return static_cast<const CallEndedEvent &>(message).reason().name();
    return QString();
}

class CallManagerTest : public LiveSessionsTest
{
protected:
    void SetUp() override
    {
        LiveSessionsTest::SetUp();
        m_devices = {login(1), login(2), login(2), login(3)};
        for (const Device &device : m_devices)
            ASSERT_TRUE(device.client);
        drainAll();
    }

    CallManager *calls() const { return m_server->callManager(); }
    UserSession *session(Who who) const { return m_devices[who].session; }

    bool act(Who who, Action action)
    {
        switch (action) {
        case Accept:
            return calls()->acceptCall(session(who), callId);
        case End:
            calls()->endCall(session(who), callId);
            return false;
        case StartAgain:
            return calls()->startCall(session(who), callId, 5, 2);
        }
        return false;
    }

    // What each device received, all devices at once, in order: once each
    // has as many as awaited lists for it (the events cross the socket
    // threads, however slow the machine), and one short time more for any
    // beyond those.
    QMap<Who, QStringList> received(const QMap<Who, QStringList> &awaited = {})
    {
        QMap<Who, QStringList> result;
        const auto collect = [&] {
            for (Who who : {A, B1, B2, C}) {
                for (const auto &message : m_devices[who].client->messagesWithin(0)) {
                    const QString text = describe(*message);
                    if (!text.isEmpty())
                        result[who].append(text);
                }
            }
        };
        test_support::waitUntil([&] {
            collect();
            for (auto it = awaited.cbegin(); it != awaited.cend(); ++it) {
                if (result.value(it.key()).size() < it.value().size())
                    return false;
            }
            return true;
        });
        settle(150);
        collect();
        return result;
    }

    // Starts A's call to user 2 and waits until both of its devices ring:
    // a ring that comes late would be taken for an event of the next step.
    bool ring(const QByteArray &id)
    {
        if (!calls()->startCall(session(A), id, 5, 2))
            return false;
        const QMap<Who, QStringList> ringing {{B1, {"incoming"}}, {B2, {"incoming"}}};
        return received(ringing) == ringing;
    }

    static inline const QByteArray callId = QByteArrayLiteral("call-1");
    std::vector<Device> m_devices;
};

TEST_F(CallManagerTest, RingingReachesEveryDeviceOfTheCallee)
{
    ASSERT_TRUE(calls()->startCall(session(A), callId, 5, 2));
    for (Who who : {B1, B2}) {
        const auto incoming = m_devices[who].client->expectPassingOver<IncomingCallEvent>();
        ASSERT_TRUE(incoming);
        EXPECT_EQ(incoming->callId(), callId);
        EXPECT_EQ(incoming->roomId(), 5);
        EXPECT_EQ(incoming->callerUserId(), 1);
    }
    EXPECT_TRUE((received().value(A).isEmpty()));
    // Nobody reachable: the call is not kept.
    EXPECT_FALSE(calls()->startCall(session(A), "call-2", 5, 77));
    EXPECT_FALSE(calls()->acceptCall(session(A), "call-2"));
}

// Each case starts a call from A to user 2 (accepted by B1 first where the
// case says so) and then lets one device act.
TEST_F(CallManagerTest, WhoMaySendWhatInWhichState)
{
    const struct
    {
        const char *name;
        bool acceptedFirst;
        Who who;
        Action action;
        bool result;
        QMap<Who, QStringList> events;
        // Whether B1 can still accept afterwards (the call still rings).
        bool stillRinging;
    } cases[] = {
        {"callee accepts", false, B1, Accept, true,
         {{A, {"accepted"}}, {B2, {"AnsweredElsewhere"}}}, false},
        {"third user accepts", false, C, Accept, false, {}, true},
        {"caller accepts its own call", false, A, Accept, false, {}, true},
        {"callee declines", false, B1, End, false,
         {{A, {"Declined"}}, {B2, {"DeclinedElsewhere"}}}, false},
        {"caller cancels", false, A, End, false,
         {{B1, {"Canceled"}}, {B2, {"Canceled"}}}, false},
        {"third user ends a ringing call", false, C, End, false, {}, true},
        {"call id already in use", false, C, StartAgain, false, {}, true},
        {"accept again", true, B1, Accept, true, {}, false},
        {"other callee device accepts an accepted call", true, B2, Accept, true, {}, false},
        {"caller hangs up", true, A, End, false, {{B1, {"RemoteEnded"}}}, false},
        {"callee hangs up", true, B1, End, false, {{A, {"RemoteEnded"}}}, false},
        {"third user ends an accepted call", true, C, End, false, {}, false},
    };
    int caseNumber = 0;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray id = callId;
        // A fresh call each time: the previous one is ended and swept.
        if (caseNumber++ > 0) {
            calls()->endCall(session(A), id);
            m_clock.advance(1100);
            drainAll(200);
        }
        ASSERT_TRUE(ring(id));
        if (testCase.acceptedFirst) {
            ASSERT_TRUE(calls()->acceptCall(session(B1), id));
            const QMap<Who, QStringList> answered {{A, {"accepted"}}, {B2, {"AnsweredElsewhere"}}};
            ASSERT_EQ(received(answered), answered);
        }

        EXPECT_EQ(act(testCase.who, testCase.action), testCase.result);
        EXPECT_EQ(received(testCase.events), testCase.events);
        if (testCase.stillRinging) {
            EXPECT_TRUE(calls()->acceptCall(session(B1), id));
            EXPECT_EQ(received({{A, {"accepted"}}}).value(A), QStringList {"accepted"});
        }
    }
}

TEST_F(CallManagerTest, UnansweredCallEndsAfterAMinuteForEveryone)
{
    ASSERT_TRUE(ring(callId));
    // The wall clock jumps (a whole minute of monotonic time would end the
    // connections by their ping timeout); the sweep runs every second.
    const qint64 started = m_clock.utcMillis();
    m_clock.setUtcMillis(started + CallManager::ringingTimeoutMillis - 1100);
    m_clock.advance(1100);
    EXPECT_TRUE(received().isEmpty());
    m_clock.advance(1100);
    const QMap<Who, QStringList> expected {
            {A, {"Unanswered"}}, {B1, {"Unanswered"}}, {B2, {"Unanswered"}}};
    EXPECT_EQ(received(expected), expected);
    EXPECT_FALSE(calls()->acceptCall(session(B1), callId));
}

TEST_F(CallManagerTest, CallerWithoutConnectionEndsTheCallAtAccept)
{
    ASSERT_TRUE(ring(callId));
    m_devices[A].client->disconnectFromServer();
    ASSERT_TRUE(test_support::waitUntil([this] {
        return m_server->tcpConnectionPool()
                ->connectionsByUserSessionId(session(B1)->userSessionId())
                .size() == 1
                && connectionCount() == 3;
    }));
    // The desktop caller's session went with its connection: the call stays
    // in the list until the callee's answer finds nobody to tell.
    EXPECT_FALSE(calls()->acceptCall(session(B1), callId));
}

// A server without an engine has no push sender: a phone without a
// connection cannot be rung, so a call to it alone is not kept. Pushes to
// such phones are tested over the engine (PushWiringTest).
TEST_F(CallManagerTest, PhoneWithoutConnectionIsNotRungWithoutAPushSender)
{
    m_server->userSessionPool()->createUserSession(4, UserSession::generateUserSessionId(),
                                                   ClientType::Android, "device-token",
                                                   "ignored-voip-token", "push-key", true);
    EXPECT_FALSE(calls()->startCall(session(A), callId, 5, 4));
}

// The caller chooses the call id's length: a frame's worth of id must not
// become a line of twice its size at every request about it.
TEST_F(CallManagerTest, LogLinesShowALongCallIdCutToItsStartAndSize)
{
    const QByteArray longId(1 << 20, '\xab');
    const QByteArray edgeId(CallManager::maxLoggedIdSize, '\xcd');
    ASSERT_TRUE(calls()->startCall(session(A), longId, 5, 2));
    EXPECT_FALSE(calls()->startCall(session(A), longId, 5, 2));
    EXPECT_TRUE(calls()->acceptCall(session(B1), longId));
    calls()->endCall(session(A), longId);
    calls()->endCall(session(A), edgeId);

    const QString cut = QString::fromLatin1(longId.first(CallManager::maxLoggedIdSize).toHex())
            + QStringLiteral("... (1048576 bytes)");
    const QString edgeHex = QString::fromLatin1(edgeId.toHex());
    int longIdLines = 0;
    int edgeIdLines = 0;
    for (const test_support::CapturedLogLine &line : logs().lines()) {
        EXPECT_LT(line.text.size(), 1000) << qPrintable(line.text.left(200));
        longIdLines += line.text.contains(cut) ? 1 : 0;
        if (line.text.contains(edgeHex)) {
            ++edgeIdLines;
            EXPECT_FALSE(line.text.contains(edgeHex + QStringLiteral("..."))) << qPrintable(line.text);
        }
    }
    // Start, incoming to both devices, refused restart, accept, accepted,
    // answered elsewhere, end, remote ended.
    EXPECT_GE(longIdLines, 8);
    // An id of the largest size shown is shown whole.
    EXPECT_EQ(edgeIdLines, 2);
}

} // namespace
