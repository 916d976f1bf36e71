#!/usr/bin/env python3
"""Loopback forward proxy for the installer's tests.

Takes plain requests in absolute form ("GET http://host:port/path HTTP/1.1")
and CONNECT tunnels, and forwards them to origins on the loopback network
only (127.0.0.0/8 and localhost); anything else is refused with 403, so no
test can reach out of the machine through it.

  --auth USER:PASSWORD   answer 407 (Basic, or NTLM with --ntlm) until a
                         request carries these credentials
  --ntlm                 ask for NTLM instead of Basic: the NTLM handshake is
                         played through and the user name of its last message
                         checked (the password is not verified)

Every request is journalled as "METHOD TARGET AUTH", AUTH being "-" or the
scheme of its Proxy-Authorization header (never its content). Requests to
the proxy itself read the journal: GET /_log returns it, GET /_reset
clears it.

Usage:
  forward_proxy.py --port P [--auth U:P [--ntlm]] [--pidfile F] [--logfile L] [--daemon]
  forward_proxy.py --stop PIDFILE
"""

import argparse
import base64
import os
import select
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import server_process  # noqa: E402

LOOPBACK_NAMES = ("localhost",)


def loopback(host):
    if host in LOOPBACK_NAMES:
        return True
    parts = host.split(".")
    return len(parts) == 4 and parts[0] == "127" and all(p.isdigit() for p in parts)


def read_head(sock):
    """Reads up to the end of the header block; returns (head, rest) or None."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        data += chunk
        if len(data) > 1 << 20:
            return None
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


def relay(a, b, limit=600):
    """Copies bytes both ways until either side closes."""
    deadline = time.monotonic() + limit
    socks = [a, b]
    while time.monotonic() < deadline:
        readable, _, _ = select.select(socks, [], [], 0.5)
        for s in readable:
            try:
                data = s.recv(65536)
            except OSError:
                return
            if not data:
                return
            (b if s is a else a).sendall(data)


def ntlm_user(message):
    """The user name of an NTLM type-3 message, or None."""
    if len(message) < 44 or message[:8] != b"NTLMSSP\0" or struct.unpack("<I", message[8:12])[0] != 3:
        return None
    length, _, offset = struct.unpack("<HHI", message[36:44])
    flags = struct.unpack("<I", message[60:64])[0] if len(message) >= 64 else 0
    raw = message[offset:offset + length]
    return raw.decode("utf-16-le" if flags & 1 else "latin-1", "replace")


def ntlm_challenge():
    """A type-2 message: domain "QV", server "PROXY", a fixed challenge."""
    def av(kind, text):
        value = text.encode("utf-16-le")
        return struct.pack("<HH", kind, len(value)) + value
    target = "QV".encode("utf-16-le")
    info = av(2, "QV") + av(1, "PROXY") + struct.pack("<HH", 0, 0)
    flags = 0x00898205  # unicode, target, NTLM, always sign, domain, extended security, target info
    header_len = 48
    return (b"NTLMSSP\0" + struct.pack("<I", 2) +
            struct.pack("<HHI", len(target), len(target), header_len) +
            struct.pack("<I", flags) + b"\x01\x23\x45\x67\x89\xab\xcd\xef" + b"\0" * 8 +
            struct.pack("<HHI", len(info), len(info), header_len + len(target)) + target + info)


NTLM_CHALLENGE = ntlm_challenge()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(600)
        try:
            while self.one_request(sock):
                pass
        except (OSError, ValueError):
            pass

    def answer(self, sock, status, reason, headers=(), body=b"", close=False):
        lines = ["HTTP/1.1 %d %s" % (status, reason), "Content-Length: %d" % len(body)]
        lines += list(headers)
        if close:
            lines.append("Connection: close")
        sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)

    def one_request(self, sock):
        got = read_head(sock)
        if not got:
            return False
        head, rest = got
        lines = head.split("\r\n")
        method, target, _ = (lines[0].split(" ", 2) + ["", ""])[:3]
        headers = []
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers.append((name.strip(), value.strip()))
        lookup = {n.lower(): v for n, v in headers}
        length = int(lookup.get("content-length", "0") or 0)
        while len(rest) < length:
            chunk = sock.recv(65536)
            if not chunk:
                return False
            rest += chunk
        body = rest[:length]

        server = self.server
        if target.startswith("/"):
            if target.startswith("/_log"):
                text = "".join(l + "\n" for l in server.journal())
                self.answer(sock, 200, "OK", ["Content-Type: text/plain"], text.encode())
            elif target.startswith("/_reset"):
                server.reset()
                self.answer(sock, 200, "OK", [], b"ok\n")
            else:
                self.answer(sock, 404, "Not Found", [], b"", close=True)
                return False
            return True

        auth = lookup.get("proxy-authorization", "")
        server.record("%s %s %s" % (method, target, auth.split(" ")[0] if auth else "-"))
        if not self.authorised(sock, auth):
            return True

        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            if not loopback(host):
                self.answer(sock, 403, "Forbidden", [], b"", close=True)
                return False
            try:
                upstream = socket.create_connection((host, int(port)), timeout=10)
            except OSError:
                self.answer(sock, 502, "Bad Gateway", [], b"", close=True)
                return False
            sock.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            with upstream:
                relay(sock, upstream)
            return False

        url = urllib.parse.urlsplit(target)
        host, port = url.hostname or "", url.port or 80
        if url.scheme != "http" or not loopback(host):
            self.answer(sock, 403, "Forbidden", [], b"", close=True)
            return False
        path = (url.path or "/") + ("?" + url.query if url.query else "")
        out = ["%s %s HTTP/1.1" % (method, path)]
        for name, value in headers:
            if name.lower() in ("proxy-authorization", "proxy-connection", "connection", "keep-alive"):
                continue
            out.append("%s: %s" % (name, value))
        out.append("Connection: close")
        try:
            upstream = socket.create_connection((host, port), timeout=10)
        except OSError:
            self.answer(sock, 502, "Bad Gateway", [], b"", close=True)
            return False
        with upstream:
            upstream.sendall(("\r\n".join(out) + "\r\n\r\n").encode("latin-1") + body)
            relay(sock, upstream)
        return False

    def authorised(self, sock, auth):
        expected = self.server.credentials
        if not expected:
            return True
        scheme, _, token = auth.partition(" ")
        if not self.server.ntlm:
            if scheme.lower() == "basic":
                try:
                    if base64.b64decode(token).decode("utf-8") == expected:
                        return True
                except ValueError:
                    pass
            self.answer(sock, 407, "Proxy Authentication Required", ['Proxy-Authenticate: Basic realm="qv"'])
            return False
        if scheme.upper() == "NTLM":
            try:
                message = base64.b64decode(token)
            except ValueError:
                message = b""
            if len(message) >= 12 and struct.unpack("<I", message[8:12])[0] == 1:
                self.answer(sock, 407, "Proxy Authentication Required",
                            ["Proxy-Authenticate: NTLM " + base64.b64encode(NTLM_CHALLENGE).decode()])
                return False
            if ntlm_user(message) == expected.split(":")[0]:
                return True
        self.answer(sock, 407, "Proxy Authentication Required", ["Proxy-Authenticate: NTLM"])
        return False


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, credentials, ntlm):
        super().__init__(address, Handler)
        self.credentials = credentials
        self.ntlm = ntlm
        self.lock = threading.Lock()
        self.lines = []

    def record(self, line):
        with self.lock:
            self.lines.append(line)

    def journal(self):
        with self.lock:
            return list(self.lines)

    def reset(self):
        with self.lock:
            self.lines = []


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=18280)
    ap.add_argument("--auth", default="")
    ap.add_argument("--ntlm", action="store_true")
    server_process.add_arguments(ap)
    args = ap.parse_args()
    if args.stop:
        return server_process.stop(args.stop)

    server = Server(("127.0.0.1", args.port), args.auth, args.ntlm)
    server_process.detach(args)

    return server_process.serve_until_term(server)


if __name__ == "__main__":
    sys.exit(main())
