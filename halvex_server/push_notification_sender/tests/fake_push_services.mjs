// The push services for the tests: the push-token service, APNs production,
// APNs sandbox and FCM, each an HTTP/2 TLS server on a loopback port the OS
// picks; "flooding", which agrees HTTP/2, then sends PING frames without
// end and reads nothing; and "chatty", which answers as APNs does behind a
// front that passes the HTTP/2 frames through whole and can put a burst of
// frames of its own between them. Usage: node fake_push_services.mjs CERT.pem KEY.pem
//
// stdout, one JSON object a line: first {"ports": {...}}, then one
// {"request": {...}} per request received and one {"ack": id} per command.
// stdin, one JSON command a line, each with an "id" that is acknowledged:
//   {"id": 1, "tokenReply": {"status": 200, "body": "..."}}  (status 0: never answer)
//   {"id": 2, "deviceKey": {"token": "...", "key": "<base64 of 32 bytes>"}}
//   {"id": 3, "logRequests": false}  (requests are answered but no longer printed)
//   {"id": 4, "burst": N}  (chatty writes N frames of an unknown type, each in a
//                           TLS record of its own, to each of its connections;
//                           acknowledged once they are written)
//   {"id": 5, "goAway": K}  (each connection holding "hold-" requests answers the
//                            K with the lowest stream ids and sends GOAWAY naming
//                            the last of them, or when K is 0 the stream before
//                            the first held: the others are refused unprocessed)
// The process ends when stdin closes.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http2 from 'node:http2';
import net from 'node:net';
import readline from 'node:readline';
import { createServer as createTlsServer } from 'node:tls';

const [certFile, keyFile] = process.argv.slice(2);
const tls = { cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) };
const MaxBodyBytes = 1024 * 1024;

let tokenReply = { status: 200, body: '{}' };
let logRequests = true;
const deviceKeys = new Map();
let fcmMessageCount = 0;
// Each HTTP/2 connection by its number in the request lines, counted from 1.
const connectionNumbers = new WeakMap();
let connectionCount = 0;
// The device tokens seen, for the answers that differ the first time.
const seenTokens = new Set();
// The requests of "hold-" tokens not yet answered, by connection.
const heldRequests = new Map();
// The TLS sockets of the chatty front.
const chattySockets = new Set();

function emit(object) {
    process.stdout.write(JSON.stringify(object) + '\n');
}

function fcmError(code, status, errorCode, message) {
    return { error: { code, message, status, details: [{
        '@type': 'type.googleapis.com/google.firebase.fcm.v1.FcmError', errorCode }] } };
}

// How each service refuses a device token by its prefix; null: accepted.
const refusals = {
    apns: {
        'gone-': [410, { reason: 'Unregistered', timestamp: 1700000000000 }],
        'bad-': [400, { reason: 'BadDeviceToken' }],
        'limit-': [429, { reason: 'TooManyRequests' }],
        'fail-': [500, { reason: 'InternalServerError' }],
    },
    fcm: {
        'gone-': [404, fcmError(404, 'NOT_FOUND', 'UNREGISTERED', 'Requested entity was not found.')],
        'bad-': [400, fcmError(400, 'INVALID_ARGUMENT', 'INVALID_ARGUMENT', 'Invalid token.')],
        'limit-': [429, fcmError(429, 'RESOURCE_EXHAUSTED', 'QUOTA_EXCEEDED', 'Quota exceeded.')],
        'fail-': [500, fcmError(500, 'INTERNAL', 'INTERNAL', 'Internal error.')],
    },
};

function refusal(kind, deviceToken) {
    for (const [prefix, answer] of Object.entries(refusals[kind]))
        if (deviceToken.startsWith(prefix))
            return answer;
    return null;
}

function decrypt(base64, key) {
    try {
        const data = Buffer.from(base64, 'base64');
        const decipher = crypto.createDecipheriv('aes-256-ctr', key, data.subarray(0, 16));
        const plain = Buffer.concat([decipher.update(data.subarray(16)), decipher.final()]);
        return JSON.parse(plain.toString('utf8'));
    } catch (error) {
        return { decryptionError: String(error) };
    }
}

// The encrypted member of a push and the device it is addressed to.
function addressOf(service, rawPath, json) {
    if (service === 'fcm') {
        const message = (json && json.message) || {};
        const data = message.data || {};
        return { deviceToken: message.token, secret: data['halvex.message'] ?? data['halvex.call'] };
    }
    const devicePath = '/3/device/';
    const deviceToken = rawPath.startsWith(devicePath)
        ? decodeURIComponent(rawPath.slice(devicePath.length)) : undefined;
    return { deviceToken, secret: json ? json['halvex.message'] ?? json['halvex.call'] : undefined };
}

function connectionNumber(session) {
    if (!connectionNumbers.has(session))
        connectionNumbers.set(session, ++connectionCount);
    return connectionNumbers.get(session);
}

function record(service, request, body) {
    const url = new URL(request.url, 'https://fake');
    const headers = {};
    for (const [name, value] of Object.entries(request.headers))
        if (!name.startsWith(':'))
            headers[name] = value;
    let json;
    try { json = JSON.parse(body); } catch { json = undefined; }
    const entry = {
        service, method: request.method, rawPath: url.pathname,
        path: decodeURIComponent(url.pathname), query: Object.fromEntries(url.searchParams),
        headers, httpVersion: request.httpVersion, body,
        connection: connectionNumber(request.stream.session), stream: request.stream.id,
    };
    if (json !== undefined)
        entry.json = json;
    if (service !== 'token') {
        const { deviceToken, secret } = addressOf(service, url.pathname, json);
        entry.deviceToken = deviceToken;
        const key = deviceKeys.get(deviceToken);
        if (key && typeof secret === 'string')
            entry.decrypted = decrypt(secret, key);
    }
    if (logRequests)
        emit({ request: entry });
    return entry;
}

function answerJson(response, status, object, headers = {}) {
    response.writeHead(status, { 'content-type': 'application/json', ...headers });
    response.end(JSON.stringify(object));
}

// Refusals that tell the client that the request was not processed, or
// that it was and yet end the stream as if it had not been: each by the
// device token's prefix, the first time the token comes or every time.
function refuseUnprocessed(service, entry, isFirstTime, response) {
    const { NGHTTP2_REFUSED_STREAM } = http2.constants;
    const deviceToken = entry.deviceToken ?? '';
    if (deviceToken.startsWith('hold-') && isFirstTime) {
        const session = response.stream.session;
        if (!heldRequests.has(session))
            heldRequests.set(session, []);
        heldRequests.get(session).push({ service, entry, response });
        return true;
    }
    if (deviceToken.startsWith('refuse-always-')
        || (deviceToken.startsWith('refuse-once-') && isFirstTime)) {
        response.stream.close(NGHTTP2_REFUSED_STREAM);
        return true;
    }
    if (deviceToken.startsWith('answer-then-refuse-')) {
        response.writeHead(400, { 'content-type': 'application/json' });
        response.stream.close(NGHTTP2_REFUSED_STREAM);
        return true;
    }
    return false;
}

function answer(service, entry, response) {
    if (service === 'token') {
        if (tokenReply.status === 0)
            return;
        response.writeHead(tokenReply.status, { 'content-type': 'application/json' });
        response.end(tokenReply.body);
        return;
    }
    const deviceToken = entry.deviceToken ?? '';
    const isFirstTime = !seenTokens.has(deviceToken);
    seenTokens.add(deviceToken);
    if (deviceToken.startsWith('hang-') || refuseUnprocessed(service, entry, isFirstTime, response))
        return;
    accept(service, entry, response);
}

function accept(service, entry, response) {
    const deviceToken = entry.deviceToken ?? '';
    const kind = service === 'fcm' ? 'fcm' : 'apns';
    const refused = refusal(kind, deviceToken);
    if (refused) {
        answerJson(response, refused[0], refused[1]);
    } else if (kind === 'fcm') {
        answerJson(response, 200, { name: `projects/x/messages/${++fcmMessageCount}` });
    } else {
        response.writeHead(200, { 'apns-id': entry.headers['apns-id'] ?? '' });
        response.end();
    }
    // The service sends the connection away (GOAWAY) once it answered.
    if (deviceToken.startsWith('close-'))
        response.stream.session.close();
}

function serve(service, allowHTTP1) {
    const server = http2.createSecureServer({ ...tls, allowHTTP1 });
    handleRequests(service, server);
    // Answers leave at once, as a real service's do, not after the client's
    // delayed acknowledgement.
    server.on('secureConnection', (socket) => socket.setNoDelay(true));
    // Clients that refuse the certificate or go away are part of the tests.
    server.on('sessionError', () => {});
    server.on('tlsClientError', () => {});
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve([service, server.address().port]));
    });
}

function handleRequests(service, server) {
    server.on('request', (request, response) => {
        const chunks = [];
        let size = 0;
        request.on('data', (chunk) => {
            size += chunk.length;
            if (size <= MaxBodyBytes)
                chunks.push(chunk);
        });
        request.on('end', () => {
            const entry = record(service, request, Buffer.concat(chunks).toString('utf8'));
            answer(service, entry, response);
        });
    });
}

// Answers the `answered` held requests of each connection with the lowest
// stream ids and sends the connection away naming the last of them. Node
// names the last stream it processed for stream 0, so with none answered
// it names the client's stream before the first held, which must not be
// the connection's first.
function goAway(answered) {
    for (const [session, held] of heldRequests) {
        held.sort((a, b) => a.response.stream.id - b.response.stream.id);
        const kept = held.slice(0, answered);
        for (const { service, entry, response } of kept)
            accept(service, entry, response);
        const lastStreamId = (kept.length ? kept[kept.length - 1] : held[0]).response.stream.id
            - (kept.length ? 0 : 2);
        session.goaway(http2.constants.NGHTTP2_NO_ERROR, lastStreamId);
    }
    heldRequests.clear();
}

// An HTTP/2 frame header: 24-bit length, type, flags, stream id.
function frameHeader(length, type, flags, streamId) {
    const header = Buffer.alloc(9);
    header.writeUIntBE(length, 0, 3);
    header.writeUInt8(type, 3);
    header.writeUInt8(flags, 4);
    header.writeUInt32BE(streamId, 5);
    return header;
}

// Frames of a type HTTP/2 does not define, which a peer must ignore.
const UnknownFrameType = 0xb7;
// The smallest TLS record size limit OpenSSL takes: chatty's records hold
// at most this many bytes, and a burst frame fills one.
const ChattyRecordBytes = 512;

// Node joins the writes queued behind one in progress into one TLS record;
// a burst is one write of frames that each fill a record, so each goes in
// a record of its own.
function writeBurst(socket, frameCount) {
    const frame = Buffer.concat([frameHeader(ChattyRecordBytes - 9, UnknownFrameType, 0, 0),
                                 Buffer.alloc(ChattyRecordBytes - 9)]);
    return new Promise((resolve) => {
        if (socket.destroyed)
            resolve();
        else
            socket.write(Buffer.concat(Array(frameCount).fill(frame)), resolve);
    });
}

// APNs behind a front that passes the frames of the HTTP/2 server through
// whole, so that a burst goes between two frames.
async function serveChatty() {
    const inner = http2.createServer();
    handleRequests('chatty', inner);
    inner.on('sessionError', () => {});
    await new Promise((resolve) => inner.listen(0, '127.0.0.1', resolve));
    const server = createTlsServer({ ...tls, ALPNProtocols: ['h2'] }, (socket) => {
        socket.setNoDelay(true);
        socket.setMaxSendFragment(ChattyRecordBytes);
        const backend = net.connect(inner.address().port, '127.0.0.1');
        backend.setNoDelay(true);
        chattySockets.add(socket);
        let pending = Buffer.alloc(0);
        backend.on('data', (data) => {
            pending = Buffer.concat([pending, data]);
            let whole = 0;
            while (pending.length - whole >= 9 && pending.length - whole >= 9 + pending.readUIntBE(whole, 3))
                whole += 9 + pending.readUIntBE(whole, 3);
            if (whole > 0)
                socket.write(pending.subarray(0, whole));
            pending = pending.subarray(whole);
        });
        socket.pipe(backend);
        // The service's close follows its last frames as a TLS close.
        backend.on('end', () => socket.end());
        const end = () => {
            chattySockets.delete(socket);
            socket.destroy();
            backend.destroy();
        };
        socket.on('close', end);
        for (const side of [socket, backend])
            side.on('error', end);
    });
    server.on('tlsClientError', () => {});
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve(['chatty', server.address().port]));
    });
}

// Its own SETTINGS, as every HTTP/2 server starts, then PINGs as fast as
// the client takes them; the client's acknowledgements are never read.
function serveFlooding() {
    const settings = Buffer.from([0, 0, 0, 4, 0, 0, 0, 0, 0]);
    const ping = Buffer.from([0, 0, 8, 6, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8]);
    const pings = Buffer.concat(Array(1000).fill(ping));
    const server = createTlsServer({ ...tls, ALPNProtocols: ['h2'] }, (socket) => {
        socket.pause();
        socket.on('error', () => {});
        const flood = () => {
            while (!socket.destroyed && socket.write(pings)) {}
        };
        socket.on('drain', flood);
        socket.write(settings);
        flood();
    });
    server.on('tlsClientError', () => {});
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve(['flooding', server.address().port]));
    });
}

async function handleCommand(line) {
    if (!line.trim())
        return;
    const command = JSON.parse(line);
    if (typeof command.burst === 'number')
        await Promise.all([...chattySockets].map((socket) => writeBurst(socket, command.burst)));
    if (typeof command.goAway === 'number')
        goAway(command.goAway);
    if (command.tokenReply)
        tokenReply = command.tokenReply;
    if (command.deviceKey)
        deviceKeys.set(command.deviceKey.token, Buffer.from(command.deviceKey.key, 'base64'));
    if (typeof command.logRequests === 'boolean')
        logRequests = command.logRequests;
    emit({ ack: command.id });
}

const ports = Object.fromEntries(await Promise.all([
    serve('token', true),
    serve('apnsProduction', false),
    serve('apnsSandbox', false),
    serve('fcm', true),
    serveFlooding(),
    serveChatty(),
]));
emit({ ports });
readline.createInterface({ input: process.stdin }).on('line', handleCommand).on('close', () => {
    process.exit(0);
});
