#!/usr/bin/python3
"""A WebSocket client for the event endpoint's tests.

Usage: websocket_peer.py URL [COOKIE_HEADER] [--report-pings]

Reports one JSON object per line on stdout: {"event": "open"}, then
{"event": "frame", "text": ...} for every text frame received, and at the end
{"event": "closed", "code": ..., "reason": ...}, or {"event": "refused", ...}
when the opening handshake fails. Pings are answered; with --report-pings
each answer, once sent, is reported as {"event": "ping"}. The peer closes the
connection itself once its stdin ends. The server's certificate is not
checked: the tests' servers sign their own.
"""

import asyncio
import json
import ssl
import sys
import threading

import websockets
import websockets.legacy.client


def report(**fields):
    print(json.dumps(fields), flush=True)


def stdin_end(loop):
    ended = asyncio.Event()

    def wait():
        sys.stdin.read()
        loop.call_soon_threadsafe(ended.set)

    threading.Thread(target=wait, daemon=True).start()
    return ended


class PingReportingProtocol(websockets.legacy.client.WebSocketClientProtocol):
    # The library answers a ping by this call.
    async def pong(self, data=b""):
        await super().pong(data)
        report(event="ping")


async def receive(websocket):
    try:
        async for text in websocket:
            report(event="frame", text=text)
    except websockets.ConnectionClosed:
        pass


async def main(url, cookie, report_pings):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    headers = {"Cookie": cookie} if cookie else {}
    try:
        websocket = await websockets.connect(url, ssl=context, extra_headers=headers,
                                             ping_interval=None, open_timeout=10,
                                             create_protocol=PingReportingProtocol if report_pings
                                             else None)
    except (OSError, websockets.InvalidHandshake) as error:
        report(event="refused", error=str(error))
        return
    report(event="open")
    ended = stdin_end(asyncio.get_running_loop())
    receiving = asyncio.ensure_future(receive(websocket))
    ending = asyncio.ensure_future(ended.wait())
    await asyncio.wait({receiving, ending}, return_when=asyncio.FIRST_COMPLETED)
    if not receiving.done():
        await websocket.close()
        await receiving
    ending.cancel()
    report(event="closed", code=websocket.close_code, reason=websocket.close_reason)


if __name__ == "__main__":
    arguments = [argument for argument in sys.argv[1:] if argument != "--report-pings"]
    asyncio.run(main(arguments[0], arguments[1] if len(arguments) > 1 else "",
                     "--report-pings" in sys.argv[1:]))
