#!/usr/bin/python3
"""The first message of a WebSocket, as a plain client on a raw socket receives it: the
handshake is checked (101 and the accept key of RFC 6455), the frame must be one
unmasked text frame, and its text is printed.

    websocket.py HOST PORT PATH
"""
import base64
import hashlib
import os
import socket
import sys

host, port, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
key = base64.b64encode(os.urandom(16)).decode()
s = socket.create_connection((host, port), timeout=10)
s.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
data = b""
while b"\r\n\r\n" not in data:
    chunk = s.recv(4096)
    if not chunk:
        sys.exit("the service closed the connection during the handshake")
    data += chunk
head, rest = data.split(b"\r\n\r\n", 1)
lines = head.decode("latin-1").split("\r\n")
if not lines[0].startswith("HTTP/1.1 101"):
    sys.exit("no upgrade: " + lines[0])
accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
headers = {name.strip().lower(): value.strip() for name, _, value in (line.partition(":") for line in lines[1:])}
if headers.get("sec-websocket-accept") != accept:
    sys.exit("wrong Sec-WebSocket-Accept: " + repr(lines[1:]))


def read(n):
    global rest
    while len(rest) < n:
        chunk = s.recv(4096)
        if not chunk:
            sys.exit("the service closed the connection within a frame")
        rest += chunk
    out, rest = rest[:n], rest[n:]
    return out


b0, b1 = read(2)
if b0 != 0x81 or b1 & 0x80:
    sys.exit(f"not one unmasked text frame: {b0:#x} {b1:#x}")
size = b1 & 0x7F
if size == 126:
    size = int.from_bytes(read(2), "big")
elif size == 127:
    size = int.from_bytes(read(8), "big")
print(read(size).decode())
