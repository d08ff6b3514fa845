"""Per streamed frame: how many times each thread of the service wakes, and how many
system calls the service makes, for one Filizola scale streaming in `monitor` mode to
one WebSocket client.

Wake-ups are the threads' voluntary context switches (/proc, no tracer attached);
system calls come from `strace -c -f` over a run with frames less one without any, so
that start-up and shutdown cancel out.

    /usr/bin/python3 bench/servico_chamadas.py build/release/vornbal [FRAMES]
"""
import os
import re
import subprocess
import sys
import threading
import time

import servico_apoio as apoio

INTERVAL_S = 0.02
CALLS = ("ppoll", "poll", "epoll_wait", "epoll_ctl", "read", "write", "sendmsg", "futex")


def switches(pid):
    """{tid: (name, voluntary switches)} of every thread of `pid`."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
            status = open(f"/proc/{pid}/task/{tid}/status").read()
        except OSError:
            continue
        out[tid] = (name, int(re.search(r"\bvoluntary_ctxt_switches:\s*(\d+)", status).group(1)))
    return out


def run(vornbal, frames, strace_file=None):
    """Streams `frames` frames; the wake-ups per thread, and the strace summary's counts."""
    pty = apoio.Pty()
    command = [vornbal, "serve", "--model", "balFilizola", "--port", pty.path, "--mode", "monitor",
               "--listen", "127.0.0.1:0"]
    if strace_file:
        command = ["strace", "-f", "-c", "-o", strace_file] + command
    proc = subprocess.Popen(command, stderr=subprocess.PIPE, text=True)
    base, online = None, False
    while base is None or not online:
        line = proc.stderr.readline()
        if not line:
            raise SystemExit("the service did not start")
        m = re.search(r"serving \d+ scales? on http://([^/]+)/", line)
        base = m.group(1) if m else base
        online = online or " online: " in line
    pid = proc.pid
    if strace_file:  # the service is strace's child
        pid = int(subprocess.run(["pgrep", "-P", str(proc.pid)], capture_output=True, text=True).stdout.split()[0])
    ws = apoio.WebSocket(base, "/v1/scales/scale1/live")
    ws.message()  # the state
    time.sleep(0.5)
    before = switches(pid)
    received = [0]

    def follow():
        while received[0] < frames:
            if ws.message().get("type") == "reading":
                received[0] += 1

    reader = threading.Thread(target=follow, daemon=True)
    reader.start()
    for g in range(frames):
        pty.send(apoio.filizola(1000 + g))
        time.sleep(INTERVAL_S)
    reader.join(30)
    after = switches(pid)
    os.kill(pid, 15)
    proc.wait(30)
    pty.close()
    woken = {}
    for tid, (name, count) in after.items():
        woken[f"{name} ({tid})"] = count - before.get(tid, (name, 0))[1]
    calls = {}
    if strace_file:
        for line in open(strace_file):
            parts = line.split()
            if len(parts) >= 5 and parts[-1] in CALLS:
                calls[parts[-1]] = int(parts[3])
    return received[0], woken, calls


def main():
    vornbal = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    received, woken, _ = run(vornbal, frames)
    print(f"{frames} frames, {received} records at the client")
    for thread, count in sorted(woken.items()):
        if count:
            print(f"  {thread:24s} wakes {count / frames:.2f} per frame")
    _, _, idle = run(vornbal, 0, "/tmp/vornbal-chamadas-0.txt")
    _, _, busy = run(vornbal, frames, "/tmp/vornbal-chamadas.txt")
    total = 0.0
    for call in CALLS:
        per = (busy.get(call, 0) - idle.get(call, 0)) / frames
        total += per
        print(f"  {call:12s} {per:5.2f} per frame")
    print(f"  {'in all':12s} {total:5.2f} per frame")


if __name__ == "__main__":
    main()
