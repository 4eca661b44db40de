// The push services for the tests: the push-token service, APNs production,
// APNs sandbox and FCM, each an HTTP/2 TLS server on a loopback port the OS
// picks, and "flooding", which agrees HTTP/2, then sends PING frames without
// end and reads nothing. Usage: node fake_push_services.mjs CERT.pem KEY.pem
//
// stdout, one JSON object a line: first {"ports": {...}}, then one
// {"request": {...}} per request received and one {"ack": id} per command.
// stdin, one JSON command a line, each with an "id" that is acknowledged:
//   {"id": 1, "tokenReply": {"status": 200, "body": "..."}}  (status 0: never answer)
//   {"id": 2, "deviceKey": {"token": "...", "key": "<base64 of 32 bytes>"}}
//   {"id": 3, "logRequests": false}  (requests are answered but no longer printed)
// The process ends when stdin closes.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http2 from 'node:http2';
import readline from 'node:readline';
import { createServer as createTlsServer } from 'node:tls';

const [certFile, keyFile] = process.argv.slice(2);
const tls = { cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) };
const MaxBodyBytes = 1024 * 1024;

let tokenReply = { status: 200, body: '{}' };
let logRequests = true;
const deviceKeys = new Map();
let fcmMessageCount = 0;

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
        'limit-': [429, { reason: 'TooManyRequests' }],
        'fail-': [500, { reason: 'InternalServerError' }],
    },
    fcm: {
        'gone-': [404, fcmError(404, 'NOT_FOUND', 'UNREGISTERED', 'Requested entity was not found.')],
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

function answer(service, entry, response) {
    if (service === 'token') {
        if (tokenReply.status === 0)
            return;
        response.writeHead(tokenReply.status, { 'content-type': 'application/json' });
        response.end(tokenReply.body);
        return;
    }
    const deviceToken = entry.deviceToken ?? '';
    if (deviceToken.startsWith('hang-'))
        return;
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

function handleCommand(line) {
    if (!line.trim())
        return;
    const command = JSON.parse(line);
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
]));
emit({ ports });
readline.createInterface({ input: process.stdin }).on('line', handleCommand).on('close', () => {
    process.exit(0);
});
