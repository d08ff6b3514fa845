#!/usr/bin/python3
"""Scale-out of `vornbal serve`: one service with N simulated scales for a while.

By default half the scales stream a Filizola frame every 200 ms, each frame a new
weight, read in monitor mode, and the other half are request-based Toledo scales read
in poll mode every 200 ms.  With --monitor-only every scale streams.  With --live a
WebSocket client follows every scale on /v1/live (in a process of its own) and the
frames lost are those whose record never reached it.  Reported per run: CPU of the
service process (share of one core), resident memory, streamed frames lost.

Several builds may be given: each round runs each of them in turn against the same
pseudo-terminals, and --bare adds the yardstick, the same scales read by bare
components in one process (bench/componentes_nus.cpp), so that a machine shared with
other work slows all of them alike.  The summary gives each build's median over the
rounds, its ratio to the first build and to the yardstick, and the memory per scale
above a one-scale service (when 1 is among the counts).

    bench/servico_escala.py build/release/vornbal [OTHER_BUILD ...] [--seconds 60]
        [--scales 1 16 64 256] [--monitor-only] [--live] [--rounds 1]
        [--bare build/release/bench/vornbal_componentes_nus]
"""
import argparse
import multiprocessing
import os
import selectors
import socket
import statistics
import subprocess
import tempfile
import threading
import time

from servico_apoio import (Pty, Service, WebSocket, cpu_seconds, filizola, load_average, pinned,
                           raise_descriptor_limit, rss_kib, thread_cpu_seconds, use_cpus)

INTERVAL = 0.2
# Toledo layout A: STX, blank, the weight in six digits with three implied decimals,
# blank, tare in six digits and six more, CR.
TOLEDO_1KG = b"\x02 001000 " + b"0" * 12 + b"\r"


def answer_requests(scales, stop):
    """Each ENQ on a Toledo scale gets one reply at once."""
    by_fd = {s.master: s for s in scales}
    if not by_fd:
        return
    # Not select(): it fails past descriptor 1023.
    watch = selectors.DefaultSelector()
    for fd in by_fd:
        watch.register(fd, selectors.EVENT_READ)
    while not stop.is_set():
        for key, _ in watch.select(0.1):
            fd = key.fd
            try:
                requests = os.read(fd, 4096).count(b"\x05")
            except OSError:
                continue
            if requests:
                by_fd[fd].send(TOLEDO_1KG * requests)


def follow_live(base, ready, stop, result):
    """A /v1/live client: the grams of every stable record, per scale."""
    ws = WebSocket(base, "/v1/live")
    ws.sock.settimeout(0.2)
    seen = {}
    ready.set()
    while not stop.is_set():
        try:
            m = ws.message()
        except socket.timeout:
            continue
        except EOFError:
            break
        if m.get("type") == "reading" and m.get("status") == "stable":
            seen.setdefault(m["scale"], set()).add(round(m["weight"] * 1000))
    result.put({k: sorted(v) for k, v in seen.items()})


SPREAD = 1  # groups each INTERVAL's frames go in, evenly spaced (1: all at once)


def stream(streaming, seconds):
    """Every streaming scale sends a frame each INTERVAL, frame k weighing k grams, all at
    once or in SPREAD groups across the interval (scales are not in step); the number of
    frames each sent."""
    t0 = time.perf_counter()
    tick = 0
    groups = [streaming[g::SPREAD] for g in range(SPREAD)]
    while time.perf_counter() - t0 < seconds:
        tick += 1
        for g, group in enumerate(groups):
            time.sleep(max(0.0, t0 + (tick - 1 + g / SPREAD) * INTERVAL - time.perf_counter()))
            for s in group:
                s.send(filizola(tick))
        time.sleep(max(0.0, t0 + tick * INTERVAL - time.perf_counter()))
    return tick


class Scales:
    """The pseudo-terminals of one scale count, kept for every run at that count."""

    def __init__(self, n, monitor_only):
        self.streaming = [Pty() for _ in range(n if monitor_only else (n + 1) // 2)]
        self.polled = [Pty() for _ in range(n - len(self.streaming))]
        with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as ini:
            for i, s in enumerate(self.streaming):
                ini.write(f"[s{i}]\nmodel = balFilizola\nport = {s.path}\nmode = monitor\n\n")
            for i, s in enumerate(self.polled):
                ini.write(f"[p{i}]\nmodel = balToledo\nport = {s.path}\nmode = poll\ninterval = 200\n\n")
        self.ini = ini.name

    def close(self):
        for s in self.streaming + self.polled:
            s.close()
        os.unlink(self.ini)


def run_service(vornbal, scales, seconds, live):
    n = len(scales.streaming) + len(scales.polled)
    stop = threading.Event()
    responder = threading.Thread(target=answer_requests, args=(scales.polled, stop), daemon=True)
    responder.start()
    load = load_average()
    service = Service(vornbal, ["--config", scales.ini], n)
    follower = None
    if live:
        ready, done, result = multiprocessing.Event(), multiprocessing.Event(), multiprocessing.Queue()
        follower = multiprocessing.Process(target=follow_live, args=(service.base, ready, done, result))
        follower.start()
        ready.wait(30)
    time.sleep(1)
    cpu0 = service.cpu_seconds()
    threads0 = thread_cpu_seconds(service.proc.pid)
    before = {h["id"]: h["readings"] for h in service.get("/v1/health")["scales"]}
    t0 = time.perf_counter()
    sent = stream(scales.streaming, seconds)
    time.sleep(2)  # the last frames' readings on their way
    elapsed = time.perf_counter() - t0
    cpu = service.cpu_seconds() - cpu0
    # Where it went: the main thread, the scales' threads (named after their scale),
    # and the rest (the HTTP engine's I/O thread).
    split = {"main": 0.0, "scales": 0.0, "other": 0.0}
    ids = {f"s{i}" for i in range(len(scales.streaming))} | {f"p{i}" for i in range(len(scales.polled))}
    for tid, (name, seconds) in thread_cpu_seconds(service.proc.pid).items():
        kind = "main" if tid == service.proc.pid else "scales" if name in ids else "other"
        split[kind] += seconds - threads0.get(tid, (name, 0.0))[1]
    rss = service.rss_kib()
    health = {h["id"]: h for h in service.get("/v1/health")["scales"]}
    streamed = [f"s{i}" for i in range(len(scales.streaming))]
    # Frames that never became a reading in the service, whoever follows it.
    unread = sum(max(0, sent - (health[i]["readings"] - before[i])) for i in streamed)
    if live:
        done.set()
        seen = result.get(30)
        follower.join(30)
        lost = sum(sum(1 for g in range(1, sent + 1) if g not in set(seen.get(i, []))) for i in streamed)
    else:
        lost = unread
    polls = sum(health[f"p{i}"]["readings"] - before[f"p{i}"] for i in range(len(scales.polled)))
    errors = sum(h["errors"] for h in health.values())
    service.stop()
    stop.set()
    responder.join()
    return {"cpu": 100 * cpu / elapsed, "rss": rss, "lost": lost, "unread": unread,
            "frames": sent * len(scales.streaming),
            "polls": polls, "errors": errors, "load": load, "elapsed": elapsed,
            "split": {k: 100 * v / elapsed for k, v in split.items()}}


def run_bare(program, scales, seconds):
    load = load_average()
    paths = [s.path for s in scales.streaming]
    proc = subprocess.Popen(pinned([program, str(int(INTERVAL * 1000) // 2), *paths]),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.stderr.readline().strip() != "ready":
        raise SystemExit("the yardstick did not start")
    time.sleep(1)
    cpu0 = cpu_seconds(proc.pid)
    t0 = time.perf_counter()
    sent = stream(scales.streaming, seconds)
    time.sleep(2)
    elapsed = time.perf_counter() - t0
    cpu = cpu_seconds(proc.pid) - cpu0
    rss = rss_kib(proc.pid)
    readings, _ = proc.communicate("", 30)
    return {"cpu": 100 * cpu / elapsed, "rss": rss, "lost": max(0, sent * len(paths) - int(readings)),
            "frames": sent * len(paths), "polls": 0, "errors": 0, "load": load, "elapsed": elapsed}


def show(label, n, r):
    print(f"{label:>40} {n:4d} scales, {r['elapsed']:.0f} s, load {r['load']}: CPU {r['cpu']:6.2f} % of a core, "
          f"RSS {r['rss'] / 1024:.1f} MiB ({r['rss'] / n:.0f} KiB per scale), "
          f"frames lost {r['lost']} of {r['frames']}" + (f" (not read by the service {r['unread']})" if "unread" in r else "")
          + f", polls {r['polls']}, errors {r['errors']}"
          + ("; main %(main).2f %%, scales' threads %(scales).2f %%, other %(other).2f %%" % r["split"]
             if "split" in r else ""), flush=True)


def summary(results, labels, counts):
    print("\nmedians over the rounds (CPU % of a core; ratio to the first build; ratio to the yardstick)")
    for n in counts:
        base = statistics.median(r["cpu"] for r in results[(labels[0], n)])
        bare = results.get(("bare components", n))
        bare_cpu = statistics.median(r["cpu"] for r in bare) if bare else None
        for label in labels + (["bare components"] if bare else []):
            rs = results[(label, n)]
            cpu = statistics.median(r["cpu"] for r in rs)
            rss = statistics.median(r["rss"] for r in rs)
            line = f"{label:>40} {n:4d} scales: CPU {cpu:6.2f} % (x{cpu / base:.2f}"
            line += f"; x{cpu / bare_cpu:.2f} the yardstick)" if bare_cpu else ")"
            one = results.get((label, 1))
            if one and n > 1:
                line += f", {(rss - statistics.median(r['rss'] for r in one)) / (n - 1):.0f} KiB per scale above one"
            line += f", lost {sum(r['lost'] for r in rs)} of {sum(r['frames'] for r in rs)}"
            print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="vornbal executables, the first being the reference")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--scales", type=int, nargs="+", default=[1, 16, 64, 256])
    parser.add_argument("--monitor-only", action="store_true", help="every scale streams in monitor mode")
    parser.add_argument("--live", action="store_true", help="a client follows every scale on /v1/live")
    parser.add_argument("--bare", help="the bare-components yardstick (vornbal_componentes_nus)")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--spread", type=int, default=1,
                        help="send each interval's frames in this many groups across it (1: all at once)")
    parser.add_argument("--cpus", help="of the caller's processors, those the process under test runs on")
    a = parser.parse_args()
    use_cpus(a.cpus)
    raise_descriptor_limit()
    global SPREAD
    SPREAD = a.spread
    labels = list(a.builds)
    results = {}
    for n in a.scales:
        scales = Scales(n, a.monitor_only)
        for _ in range(a.rounds):
            for label, vornbal in zip(labels, a.builds):
                r = run_service(vornbal, scales, a.seconds, a.live)
                results.setdefault((label, n), []).append(r)
                show(label, n, r)
            if a.bare and scales.streaming:
                r = run_bare(a.bare, scales, a.seconds)
                results.setdefault(("bare components", n), []).append(r)
                show("bare components", n, r)
        scales.close()
    summary(results, labels, a.scales)


if __name__ == "__main__":
    main()
