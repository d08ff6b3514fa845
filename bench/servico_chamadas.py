#!/usr/bin/python3
"""What one streamed frame costs `vornbal serve` in system calls and thread wake-ups.

A Filizola scale on a pseudo-terminal streams FRAMES frames, one every INTERVAL ms, each
a new weight, read in monitor mode, with one client on /v1/scales/scale1/live.  Each
build runs twice: once as it is, counting each thread's voluntary context switches (a
thread that went to sleep and was woken) over the frames, and once under
`strace -c -f`, counting the system calls of all its threads.  Both are divided by the
frames sent; the idle service's own wake-ups (its heartbeat, timers) are counted the
same way over an equal time without frames and taken off.

    bench/servico_chamadas.py build/release/vornbal [OTHER_BUILD ...] [--frames 500]
        [--interval-ms 20] [--cpus A,B]
"""
import argparse
import os
import subprocess
import tempfile
import threading
import time

from servico_apoio import Pty, Service, WebSocket, filizola, load_average, use_cpus


def switches(pid):
    """Voluntary context switches of each thread of `pid`, by thread name."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
            for line in open(f"/proc/{pid}/task/{tid}/status"):
                if line.startswith("voluntary_ctxt_switches:"):
                    out[name] = out.get(name, 0) + int(line.split()[1])
        except OSError:
            continue
    return out


def strace_counts(path):
    """{system call: calls} from the summary `strace -c` wrote to `path`."""
    counts = {}
    for line in open(path):
        f = line.split()
        if len(f) >= 5 and f[-1] not in ("syscall", "total") and f[3].isdigit():
            counts[f[-1]] = int(f[3])
    return counts


def run(vornbal, scale, frames, interval, grams, traced):
    """Per-thread wake-ups over `frames` frames less those over as long without frames;
    or, `traced`, the system calls of every thread over the frames alone (strace
    attached once the service is up, detached after the last frame)."""
    service = Service(vornbal, ["--model", "balFilizola", "--port", scale.path, "--mode", "monitor"], 1)
    ws = WebSocket(service.base, "/v1/scales/scale1/live")
    got = []

    def read():
        try:
            while True:
                got.append(ws.message())
        except (EOFError, OSError):
            pass

    threading.Thread(target=read, daemon=True).start()
    time.sleep(1)
    pid = service.proc.pid
    tracer = out = None
    if traced:
        out = tempfile.NamedTemporaryFile(suffix=".strace", delete=False).name
        tids = [a for t in os.listdir(f"/proc/{pid}/task") for a in ("-p", t)]
        tracer = subprocess.Popen(["strace", "-f", "-c", "-o", out, *tids], stderr=subprocess.DEVNULL)
        time.sleep(1)
    idle0 = switches(pid)
    if not traced:
        time.sleep(frames * interval)
    idle1 = switches(pid)
    for i in range(frames):
        scale.send(filizola(grams + i))
        time.sleep(interval)
    time.sleep(0.5)
    busy = switches(pid)
    if tracer:
        tracer.send_signal(2)
        tracer.wait(30)
    service.stop()
    ws.sock.close()
    readings = sum(1 for m in got if m.get("type") == "reading")
    if traced:
        return strace_counts(out), readings
    idle = {k: idle1.get(k, 0) - idle0.get(k, 0) for k in idle1}
    return {k: busy.get(k, 0) - idle1.get(k, 0) - idle.get(k, 0) for k in busy}, readings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--frames", type=int, default=500)
    parser.add_argument("--interval-ms", type=float, default=20)
    parser.add_argument("--cpus", help="of the caller's processors, those the service runs on")
    a = parser.parse_args()
    use_cpus(a.cpus)
    interval = a.interval_ms / 1000
    scale = Pty()
    grams = 1000
    print(f"{a.frames} frames every {a.interval_ms:g} ms, load average {load_average()}")
    for b in a.builds:
        woken, readings = run(b, scale, a.frames, interval, grams, False)
        grams += a.frames
        calls, _ = run(b, scale, a.frames, interval, grams, True)
        grams += a.frames
        total = sum(calls.values())
        print(f"{b}: {readings} readings at the client")
        print("  wake-ups per frame: " + ", ".join(f"{k} {v / a.frames:.2f}" for k, v in sorted(woken.items())
                                                  if abs(v) / a.frames >= 0.05)
              + f" (all threads {sum(woken.values()) / a.frames:.2f})")
        print(f"  system calls per frame (strace -c -f): {total / a.frames:.2f}: "
              + ", ".join(f"{k} {v / a.frames:.2f}" for k, v in sorted(calls.items(), key=lambda x: -x[1])
                          if v / a.frames >= 0.05))
    scale.close()


if __name__ == "__main__":
    main()
