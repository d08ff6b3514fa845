#!/usr/bin/python3
"""What one hostile client can make `vornbal serve` hold: each attack against a fresh
service process, reporting the process's peak resident memory (VmHWM), how much of the
attack the service took before it refused or stopped reading, and whether it still
answers its health at once afterwards.

    bench/servico_ataques.py build/release/vornbal [MIB=256]

MIB scales the attacks (bodies, the header, WebSocket data); the memory target is under
64 MB resident whatever MIB is.
"""
import os
import socket
import struct
import sys
import tempfile
import threading
import time

from servico_apoio import Pty, Service

MIB = 1 << 20


def peak_kib(service):
    for line in open(f"/proc/{service.proc.pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def connect(service, small_buffers=False):
    host, port = service.base.rsplit(":", 1)
    s = socket.socket()
    if small_buffers:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    s.connect((host, int(port)))
    return s


def send_all(s, head, chunk, total, stall_s=3.0):
    """Sends `head`, then `chunk` until `total` bytes or the peer refuses or stops taking
    them for `stall_s`; the bytes taken.  Partial sends go on where they stopped."""
    s.settimeout(stall_s)
    sent = 0
    try:
        s.sendall(head)  # a head past a limit may be refused before it is all taken
        while sent < total:
            sent += s.send(chunk[sent % len(chunk):])
    except (OSError, socket.timeout):
        pass
    return sent


def websocket(service, s=None):
    s = s or connect(service)
    s.sendall((f"GET /v1/live HTTP/1.1\r\nHost: {service.base}\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        head += s.recv(1)
    return s


def frame(opcode, size, fin=True):
    """The head of a masked client frame (the key is all zeros: the payload goes as is)."""
    first = (0x80 if fin else 0) | opcode
    if size < 126:
        return bytes([first, 0x80 | size]) + b"\0" * 4
    if size < 65536:
        return bytes([first, 0x80 | 126]) + struct.pack(">H", size) + b"\0" * 4
    return bytes([first, 0x80 | 127]) + struct.pack(">Q", size) + b"\0" * 4


def post_bodies(service, mib):
    """Two POSTs of `mib` MiB each at once, as fetch(..., {mode: "no-cors", body}) sends."""
    taken = [0, 0]

    def one(i):
        s = connect(service)
        head = (f"POST /v1/health HTTP/1.1\r\nHost: {service.base}\r\nOrigin: http://evil.example\r\n"
                f"Content-Type: text/plain\r\nContent-Length: {mib * MIB}\r\n\r\n").encode()
        taken[i] = send_all(s, head, b"x" * MIB, mib * MIB)
    threads = [threading.Thread(target=one, args=(i,)) for i in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return f"2 x {mib} MiB posted, {sum(taken) / MIB:.1f} MiB taken"


def huge_length_without_token(service, mib):
    s = connect(service)
    head = f"POST /v1/health HTTP/1.1\r\nHost: {service.base}\r\nContent-Length: 2000000000\r\n\r\n".encode()
    return f"Content-Length 2e9 then {mib} MiB, {send_all(s, head, b'x' * MIB, mib * MIB) / MIB:.1f} MiB taken"


def endless_header(service, mib):
    s = connect(service)
    head = f"GET /v1/health HTTP/1.1\r\nHost: {service.base}\r\nX-Endless: ".encode()
    return f"one header of {mib} MiB, {send_all(s, head, b'a' * MIB, mib * MIB) / MIB:.1f} MiB taken"


def ws_fragments(service, mib):
    s = websocket(service)
    first = frame(0x2, MIB, fin=False) + b"f" * MIB
    rest = frame(0x0, MIB, fin=False) + b"f" * MIB
    taken = send_all(s, first, rest, mib * MIB)
    return f"non-final 1 MiB fragments, {mib} MiB, {taken / MIB:.1f} MiB taken"


def ws_one_frame(service, mib):
    s = websocket(service)
    taken = send_all(s, frame(0x2, mib * MIB), b"g" * MIB, mib * MIB)
    return f"one frame of {mib} MiB, {taken / MIB:.1f} MiB taken"


def ws_pings(service, mib):
    s = websocket(service, connect(service, small_buffers=True))
    ping = (frame(0x9, 125) + b"p" * 125) * 256
    taken = send_all(s, b"", ping, mib * MIB)
    return f"pings never read: {taken // 131} of {mib * MIB // 131} taken before the service stopped reading"


def silent_connections(service, mib):
    """Connections that send half a head and then nothing (the 10 s for a head closes them)."""
    held = []
    for _ in range(900):
        s = connect(service)
        s.sendall(f"GET /v1/health HTTP/1.1\r\nHost: {service.base}\r\n".encode())
        held.append(s)
    time.sleep(1)  # all of them read by the service before the figure is taken
    return f"{len(held)} connections with half a head each"


def pipelined_unread(service, mib):
    """Clients that pipeline requests for the largest answer and never read one: the
    service reads the next request only once an answer is out, so what each holds is
    one answer and the socket buffers."""
    held = []
    request = f"GET /v1/openapi.json HTTP/1.1\r\nHost: {service.base}\r\n\r\n".encode()
    taken = 0
    for _ in range(100):
        s = connect(service, small_buffers=True)
        taken += send_all(s, b"", request * 64, mib * MIB // 100, stall_s=0.2)
        held.append(s)
    return f"100 connections, {taken // len(request)} requests sent, no answer read"


def leave_mid_wait(service, mib):
    """Clients that ask a silent scale for a reading and go before the answer, again
    and again: each request is dropped with its client."""
    request = f"GET /v1/scales/scale1/weight?timeout=60000 HTTP/1.1\r\nHost: {service.base}\r\n\r\n".encode()
    rounds = max(1, mib * 4)
    for _ in range(rounds):
        batch = [connect(service) for _ in range(10)]
        for s in batch:
            s.sendall(request)
        time.sleep(0.01)
        for s in batch:
            s.close()
    return f"{rounds * 10} requests left mid-wait"


ATTACKS = [
    ("cross-origin POST bodies", post_bodies, False),
    ("2e9 Content-Length, token listener, no token", huge_length_without_token, True),
    ("header without end", endless_header, False),
    ("WebSocket fragments", ws_fragments, False),
    ("WebSocket single frame", ws_one_frame, False),
    ("WebSocket pings, never read", ws_pings, False),
    ("connections that never finish their head", silent_connections, False),
    ("pipelined requests, answers never read", pipelined_unread, False),
    ("clients that leave mid-wait", leave_mid_wait, False),
]


def main():
    vornbal = sys.argv[1]
    mib = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    scale = Pty()
    with tempfile.TemporaryDirectory() as folder:
        token = os.path.join(folder, "token")
        with open(os.open(token, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write("bench-token-0123456789abcdef\n")
        print("| Attack | What the service took | Peak RSS (VmHWM) | Health after |")
        print("|---|---|---|---|")
        for name, attack, with_token in ATTACKS:
            args = ["--model", "balFilizola", "--port", scale.path]
            if with_token:
                args += ["--token-file", token]
            service = Service(vornbal, args, 1)
            at_rest = peak_kib(service)
            started = time.monotonic()
            what = attack(service, mib)
            took = time.monotonic() - started
            try:
                health = "200" if service.get("/v1/health") else "?"
            except Exception as e:  # the attack's own report says what went wrong
                health = f"no answer ({e})"
            if with_token:
                health = "n/a (token)"
            print(f"| {name} | {what} ({took:.1f} s) | {peak_kib(service) / 1024:.1f} MiB "
                  f"(at rest {at_rest / 1024:.1f}) | {health} |")
            service.stop()
    scale.close()


if __name__ == "__main__":
    main()
