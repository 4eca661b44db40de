/*
 * Runs the Web API end to end from a real browser. SetUp writes a page and a module script into a
 * web root under the temporary directory and starts the processor on it, and the test opens the
 * page in a headless browser with the user, password, room and text in its query. The script logs
 * in, opens the events WebSocket, posts a message, waits for its event, logs out and sees the
 * socket close, noting one line per step in the page. The test polls that text until the script
 * reports done or a failure, then compares the whole transcript.
 */
#include "HeadlessBrowser.h"
#include "HttpFixture.h"

#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

using test_support::waitUntil;

// The browser takes seconds to start; a page that hangs ends itself by the
// time-outs of its own steps.
constexpr int browserStartTimeoutMs = 60000;
// Inside the page, the script gives each fetch, the socket's opening, the event and the close 20
// seconds of their own. This bound covers the whole page, and evaluationTimeoutMs covers each
// single look at it.
constexpr int pageTimeoutMs = 120000;
constexpr int evaluationTimeoutMs = 5000;

// The page only loads /steps.js as a module and holds the pre element the script writes its steps
// into.
const QByteArray page = R"page(<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>Web API steps</title>
<script type="module" src="/steps.js"></script></head>
<body><pre id="steps"></pre></body>
</html>
)page";

// Logs in, follows the events and logs out as a web page does, same-origin,
// the session cookie (HttpOnly: out of the script's reach) being the only
// credential. Each step leaves a line in the page; "done" or "failed: ..."
// ends them.
const QByteArray script = R"js(const query = new URLSearchParams(location.search);
const roomId = query.get('room');
const text = query.get('text');
const steps = document.getElementById('steps');
const note = line => { steps.textContent += line + '\n'; };

function within(promise, what) {
    const late = new Promise((_, reject) =>
        setTimeout(() => reject(new Error('no ' + what + ' in time')), 20000));
    return Promise.race([promise, late]);
}

async function call(method, path, body) {
    const options = { method, credentials: 'same-origin' };
    if (body !== undefined) {
        options.headers = { 'Content-Type': 'application/json' };
        options.body = JSON.stringify(body);
    }
    const response = await within(fetch('/api/v1/' + path, options), method + ' ' + path);
    return { status: response.status, json: await response.json() };
}

function openEvents() {
    const socket = new WebSocket('wss://' + location.host + '/api/v1/events');
    const frames = [];
    let frameArrived = () => {};
    socket.addEventListener('message', event => {
        frames.push(JSON.parse(event.data));
        frameArrived();
    });
    const opened = new Promise((resolve, reject) => {
        socket.addEventListener('open', resolve);
        socket.addEventListener('error', () => reject(new Error('socket error')));
    });
    const closed = new Promise(resolve => socket.addEventListener('close', resolve));
    const frameWith = wanted => new Promise(resolve => {
        const look = () => {
            for (const frame of frames) {
                const found = (frame.data.messages || []).find(wanted);
                if (found)
                    return resolve([frame, found]);
            }
            frameArrived = look;
        };
        look();
    });
    return { opened, closed, frameWith };
}

async function run() {
    note('status without login ' + (await call('GET', 'status')).status);
    const login = await call('POST', 'login', { userName: query.get('user'), password: query.get('password') });
    note('login ' + login.status + ' userId=' + login.json.userId);
    const status = await call('GET', 'status');
    note('status ' + status.status + ' userId=' + status.json.userId
         + ' same session=' + (status.json.userSessionId === login.json.userSessionId));

    const events = openEvents();
    await within(events.opened, 'open socket');
    note('socket open');
    note('post ' + (await call('POST', 'rooms/' + roomId + '/messages', { content: text })).status);
    const [frame, message] = await within(events.frameWith(each => each.text === text), 'event');
    note('event ' + frame.type + ' roomId=' + message.roomId + ' userId=' + message.userId
         + ' text=' + message.text);

    note('logout ' + (await call('POST', 'logout')).status);
    const close = await within(events.closed, 'close');
    note('socket closed ' + close.code + ' ' + close.reason);
    note('status after logout ' + (await call('GET', 'status')).status);
    note('done');
}

run().catch(error => note('failed: ' + error.message));
)js";

// Headless Chromium as the Web API's browser client, over the page and
// script of a web root that the server serves.
class BrowserTest : public HttpFixture
{
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        // Skipped under the thread sanitizer, because the test starts another program.
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        const QString webRoot = tempPath() + QStringLiteral("/web");
        // The paths are relative to the temporary directory, so both files land in webRoot, and
        // they are written before the processor starts serving it.
        writeFile(QStringLiteral("web/index.html"), page);
        writeFile(QStringLiteral("web/steps.js"), script);
        startProcessor(webRoot);
    }

    static bool isFinished(const QString &steps)
    {
        // A successful run ends with the line done; a failure can stop at any step, so its marker
        // is searched for in the whole text.
        return steps.endsWith(QLatin1String("done\n")) || steps.contains(QLatin1String("failed: "));
    }
};

TEST_F(BrowserTest, PageLogsInFollowsEventsAndSeesItsSocketClosedAtLogout)
{
    const qint64 userId = createUser(QStringLiteral("alice"), QStringLiteral("wonderland"));
    const qint64 roomId = createRoom(QStringLiteral("Tea party"), {userId});
    // Called before the browser starts, so the page's requests come after the new user and room
    // are settled.
    settleDataSync();
    // Not only ASCII: the text crosses JSON, the engine and a WebSocket frame.
    const QString text = QStringLiteral("Grüße aus dem Browser ✓");

    HeadlessBrowser browser(tempPath() + QStringLiteral("/browser-profile"));
    QUrl address(url(QStringLiteral("/index.html")));
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("room"), QString::number(roomId)},
                         {QStringLiteral("user"), QStringLiteral("alice")},
                         {QStringLiteral("password"), QStringLiteral("wonderland")},
                         {QStringLiteral("text"), text}});
    address.setQuery(query);
    // FullyEncoded percent-encodes the spaces and non-ASCII characters of the text, which the
    // script reads back with URLSearchParams.
    ASSERT_TRUE(browser.open(address.toString(QUrl::FullyEncoded), browserStartTimeoutMs))
            << qPrintable(browser.errorString()) << "\n"
            << browser.output().constData();

    QString steps;
    // The optional chaining keeps the expression from throwing before the element exists. The
    // result of waitUntil is not checked, because a page that never finishes lacks the done line
    // and fails the comparison below.
    waitUntil(
            [&] {
                steps = browser.evaluate(QStringLiteral("document.getElementById('steps')?.textContent"),
                                         evaluationTimeoutMs)
                                .toString();
                return isFinished(steps);
            },
            pageTimeoutMs);

    const QString user = QString::number(userId);
    // The status is 400 without any session cookie but 401 with the cookie of a logged-out
    // session. The socket's close after logout carries 1008 and "Session ended".
    const QStringList expected{
            QStringLiteral("status without login 400"),
            QStringLiteral("login 200 userId=") + user,
            QStringLiteral("status 200 userId=%1 same session=true").arg(user),
            QStringLiteral("socket open"),
            QStringLiteral("post 200"),
            QStringLiteral("event TextMessagesCreated roomId=%1 userId=%2 text=%3").arg(roomId).arg(user, text),
            QStringLiteral("logout 200"),
            QStringLiteral("socket closed 1008 Session ended"),
            QStringLiteral("status after logout 401"),
            QStringLiteral("done"),
    };
    // Each note ends with a newline, hence the trailing one here. On failure, the steps and the
    // end of the browser's output are printed.
    EXPECT_EQ(steps, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'))
            << qPrintable(steps) << browser.output().right(4000).constData();
}

} // namespace
