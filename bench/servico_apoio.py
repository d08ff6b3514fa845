"""What the service benchmarks share: scales played on pseudo-terminals, `vornbal serve`
as a process, a minimal WebSocket client (standard library only), and the process's CPU
time and resident memory from /proc.

Everything runs within the processors the benchmark was started on (`taskset -c A,B`
for two cores, as the smallest machine the service is meant for), never wider.  With
`--cpus`, the process under test takes those of them and the benchmark itself keeps to
the rest, so that its own work is not counted as the service's delay."""
import base64
import json
import os
import re
import resource
import socket
import subprocess
import time
import tty


def filizola(grams):
    """A Filizola frame: STX, the weight in grams as six digits, ETX."""
    return b"\x02" + str(grams % 1000000).zfill(6).encode() + b"\x03"


CPUS = None  # the processors of the process under test; None: the caller's


def use_cpus(cpus):
    """The process under test runs on `cpus` (a `taskset` list, or None for the caller's
    own set), which must lie within the caller's set; this process keeps to the caller's
    processors outside `cpus`, when there are any."""
    global CPUS
    if cpus is None:
        return
    caller = os.sched_getaffinity(0)
    chosen = {int(c) for c in cpus.split(",")}
    if not chosen <= caller:
        raise SystemExit(f"--cpus {cpus} is not within this process's processors {sorted(caller)}")
    CPUS = cpus
    if caller - chosen:
        os.sched_setaffinity(0, caller - chosen)


def pinned(command):
    """`command` run on CPUS."""
    return ["taskset", "-c", CPUS, *command] if CPUS else list(command)


def raise_descriptor_limit():
    """Two descriptors per scale's terminal: a thousand scales pass the usual soft limit."""
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def load_average():
    return open("/proc/loadavg").read().split()[0]


def cpu_seconds(pid):
    """utime + stime of process `pid`, all its threads."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_cpu_seconds(pid):
    """Time on a CPU of each thread of process `pid`: {tid: (name, seconds)}, from
    schedstat in ns (a thread's utime and stime count whole clock ticks, and a scale's
    thread uses less than one in a run)."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
            ns = int(open(f"/proc/{pid}/task/{tid}/schedstat").read().split()[0])
        except (OSError, ValueError):
            continue
        threads[int(tid)] = (name, ns / 1e9)
    return threads


def rss_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


class Pty:
    """A scale's side of a pseudo-terminal; the service opens `path`."""

    def __init__(self):
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave  # kept open, so the line stays up between readers

    def send(self, data):
        os.write(self.master, data)

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class Service:
    """`vornbal serve ARGS --listen 127.0.0.1:0`; `base` is its address."""

    def __init__(self, vornbal, args, expect_online, wrapper=()):
        """`wrapper`: a command that runs the service (strace, say), outside the pinning."""
        self.proc = subprocess.Popen([*wrapper, *pinned([vornbal, "serve", *args, "--listen", "127.0.0.1:0"])],
                                     stderr=subprocess.PIPE, text=True)
        self.base = None
        online = 0
        deadline = time.time() + 60
        while time.time() < deadline and (self.base is None or online < expect_online):
            line = self.proc.stderr.readline()
            if not line:
                break
            m = re.search(r"serving \d+ scales? on http://([^/]+)/", line)
            if m:
                self.base = m.group(1)
            online += " online: " in line
        if self.base is None or online < expect_online:
            raise SystemExit("the service did not start")

    def get(self, path):
        host, port = self.base.rsplit(":", 1)
        with socket.create_connection((host, int(port))) as s:
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: {self.base}\r\nConnection: close\r\n\r\n".encode())
            data = b""
            while b"\r\n\r\n" not in data:
                data += s.recv(65536)
            head, body = data.split(b"\r\n\r\n", 1)
            size = int(re.search(rb"(?i)content-length: *(\d+)", head).group(1))
            while len(body) < size:
                body += s.recv(65536)
        return json.loads(body)

    def cpu_seconds(self):
        return cpu_seconds(self.proc.pid)

    def rss_kib(self):
        return rss_kib(self.proc.pid)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(30)


class WebSocket:
    """Text messages from a WebSocket server (frames from a server are not masked)."""

    def __init__(self, base, path):
        host, port = base.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {base}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.sock.recv(4096)
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise SystemExit("no WebSocket: " + head.decode(errors="replace"))

    def _need(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError
            self.buffer += chunk

    def message(self):
        """The next text message as JSON (control frames are skipped)."""
        while True:
            self._need(2)
            opcode, size = self.buffer[0] & 0x0F, self.buffer[1] & 0x7F
            start = 2
            if size == 126:
                self._need(4)
                size, start = int.from_bytes(self.buffer[2:4], "big"), 4
            elif size == 127:
                self._need(10)
                size, start = int.from_bytes(self.buffer[2:10], "big"), 10
            self._need(start + size)
            payload, self.buffer = self.buffer[start:start + size], self.buffer[start + size:]
            if opcode == 1:
                return json.loads(payload)
            if opcode == 8:
                raise EOFError
