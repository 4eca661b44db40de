"""A mail server for the tests: aiosmtpd on a free loopback port.

Prints its port on stdout once it accepts connections, then writes every
message it receives as one JSON line (to --output, or stdout): the envelope
and the message parsed back with Python's email package. Runs until stdin
closes or SIGTERM.

Run it with Debian's interpreter (/usr/bin/python3), which sees the
python3-aiosmtpd package.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import signal
import socket
import ssl
import sys
import threading
import warnings

try:
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult
except ImportError:
    print("python3-aiosmtpd is not installed (apt-get install python3-aiosmtpd)",
          file=sys.stderr, flush=True)
    sys.exit(3)


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    parser.add_argument("--cert", help="PEM certificate for starttls and implicit")
    parser.add_argument("--key", help="PEM private key for starttls and implicit")
    parser.add_argument("--user", default="", help="AUTH required with this user name")
    parser.add_argument("--password", default="")
    parser.add_argument("--exclude-auth", action="append", default=[],
                        help="an AUTH mechanism not to offer (PLAIN, LOGIN)")
    parser.add_argument("--refuse-rcpt", action="append", default=[],
                        help="RCPT TO this address is answered 550")
    parser.add_argument("--drop-after-data", type=int, default=0,
                        help="drop the connection instead of answering the first N message texts")
    parser.add_argument("--stall", action="store_true",
                        help="accept connections and never answer")
    parser.add_argument("--no-record", action="store_true",
                        help="accept messages without parsing or writing them")
    parser.add_argument("--output", help="file the JSON lines are appended to")
    return parser.parse_args()


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def describe_message(server, envelope, session):
    message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
    text_part = message.get_body(preferencelist=("plain", "html"))
    attachments = []
    for part in message.iter_attachments():
        attachments.append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data": base64.b64encode(part.get_content() if isinstance(part.get_content(), bytes)
                                     else part.get_payload(decode=True)).decode("ascii"),
        })
    return {
        "ehlo": session.host_name,
        "tls": server.transport.get_extra_info("ssl_object") is not None,
        "auth_mechanism": getattr(session, "auth_mechanism", None),
        "mail_from": envelope.mail_from,
        "rcpt_tos": envelope.rcpt_tos,
        "raw": base64.b64encode(envelope.original_content).decode("ascii"),
        "headers": {name: str(value) for name, value in message.items()},
        "content_type": message.get_content_type(),
        "boundary": message.get_boundary(),
        "defects": [type(defect).__name__ for defect in message.defects],
        "text": text_part.get_content() if text_part is not None else None,
        "text_content_type": text_part.get_content_type() if text_part is not None else None,
        "text_transfer_encoding": (text_part.get("Content-Transfer-Encoding")
                                   if text_part is not None else None),
        "attachments": attachments,
    }


class Recorder:
    def __init__(self, arguments, output):
        self.arguments = arguments
        self.output = output
        self.drops_left = arguments.drop_after_data
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.arguments.refuse_rcpt:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.drops_left > 0:
            self.drops_left -= 1
            server.transport.abort()
            return "451 Dropped"
        if not self.arguments.no_record:
            line = json.dumps(describe_message(server, envelope, session))
            with self.lock:
                self.output.write(line + "\n")
                self.output.flush()
        return "250 Message accepted"


def authenticator_for(arguments):
    def authenticate(server, session, envelope, mechanism, auth_data):
        session.auth_mechanism = mechanism
        valid = (auth_data.login == arguments.user.encode("utf-8")
                 and auth_data.password == arguments.password.encode("utf-8"))
        # handled=False: aiosmtpd itself answers a failure with 535.
        return AuthResult(success=valid, handled=False)
    return authenticate


def tls_context(arguments):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key)
    return context


def start_controller(arguments, output):
    options = {
        "handler": Recorder(arguments, output),
        "hostname": "127.0.0.1",
        "auth_exclude_mechanism": arguments.exclude_auth,
    }
    if arguments.user:
        options["authenticator"] = authenticator_for(arguments)
        options["auth_required"] = True
        # Only STARTTLS is seen as TLS by aiosmtpd; SMTPS is TLS throughout.
        options["auth_require_tls"] = arguments.tls == "starttls"
    if arguments.tls == "starttls":
        options["tls_context"] = tls_context(arguments)
    elif arguments.tls == "implicit":
        options["ssl_context"] = tls_context(arguments)
        options["server_hostname"] = "127.0.0.1"
    for attempt in range(10):
        controller = Controller(port=free_port(), **options)
        try:
            controller.start()
            return controller, controller.port
        except (OSError, RuntimeError):
            if attempt == 9:
                raise
    raise RuntimeError("no port")


class StallServer:
    """Accepts connections, reads whatever comes and never answers."""

    def __init__(self):
        self.loop = asyncio.new_event_loop()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen()
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self.loop.run_forever, daemon=True)

    def start(self):
        async def swallow(reader, writer):
            while await reader.read(65536):
                pass
            writer.close()

        async def serve():
            await asyncio.start_server(swallow, sock=self.listener)

        self.thread.start()
        asyncio.run_coroutine_threadsafe(serve(), self.loop).result()

    def stop(self):
        self.loop.call_soon_threadsafe(self.loop.stop)


def main():
    arguments = parse_arguments()
    # aiosmtpd's notes on deliberate test set-ups (AUTH without TLS, a client
    # that rejects the certificate) would only bury the tests' own output.
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    output = open(arguments.output, "a", encoding="utf-8") if arguments.output else sys.stdout
    if arguments.stall:
        server = StallServer()
        server.start()
        port = server.port
    else:
        server, port = start_controller(arguments, output)
    print(port, flush=True)

    finished = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: finished.set())
    threading.Thread(target=lambda: (sys.stdin.read(), finished.set()), daemon=True).start()
    finished.wait()
    server.stop()


if __name__ == "__main__":
    main()
