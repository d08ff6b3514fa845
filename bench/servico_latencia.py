#!/usr/bin/python3
"""Live latency of `vornbal serve`: from a frame leaving a streaming scale to its record
at a WebSocket client, beside the least any reader of the same terminal takes.

A Filizola scale on a pseudo-terminal streams one frame every INTERVAL ms, each with a
new weight; the service reads it in monitor mode.  For every frame: the time from the
write on the scale's side to the arrival of the record with that weight at a client of
/v1/scales/scale1/live, and whether every frame became its own reading (none merged or
lost).  The yardstick (--raw, bench/leitor_cru.cpp) is a C program that select()s and
read()s the same terminal and stamps each read with the same clock; it runs on the same
cores as the service.  The client here is Python: its own share (a recv, a JSON parse)
is in the service's figures, not in the yardstick's.

The frames go in chunks: each chunk to the yardstick, then to each build in turn (a
fresh service each time), so that a machine shared with other work weighs on all of
them alike.

    bench/servico_latencia.py build/release/vornbal [OTHER_BUILD ...] [--frames 1000]
        [--interval-ms 50] [--chunk 250] [--raw build/release/bench/vornbal_leitor_cru]
"""
import argparse
import statistics
import subprocess
import threading
import time

import servico_apoio
from servico_apoio import Pty, Service, WebSocket, filizola, keep_off_cpus, load_average


def play(scale, first, count, interval, sent):
    """Frames weighing `first` ... `first + count - 1` grams, one every `interval` s."""
    start = time.perf_counter()
    for i in range(count):
        time.sleep(max(0.0, start + i * interval - time.perf_counter()))
        sent[first + i] = time.perf_counter_ns()
        scale.send(filizola(first + i))


def through_service(vornbal, scale, first, count, interval):
    """Arrival time of each frame's record at a live client, and the sequence gaps."""
    service = Service(vornbal, ["--model", "balFilizola", "--port", scale.path, "--mode", "monitor"], 1)
    ws = WebSocket(service.base, "/v1/scales/scale1/live")
    sent, arrived, seqs = {}, {}, []

    def read():
        try:
            while len(arrived) < count:
                m = ws.message()
                if m.get("status") == "stable":
                    arrived[round(m["weight"] * 1000)] = time.perf_counter_ns()
                    seqs.append(m["seq"])
        except (EOFError, OSError):
            pass

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(0.5)
    play(scale, first, count, interval, sent)
    reader.join(5)
    ws.sock.close()
    service.stop()
    return sent, arrived, sum(1 for a, b in zip(seqs, seqs[1:]) if b != a + 1)


def through_raw(program, scale, first, count, interval):
    """Arrival time of each frame at the bare select()+read() reader."""
    proc = subprocess.Popen(["taskset", "-c", servico_apoio.CPUS, program, scale.path, str(count)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.stderr.readline().strip() != "ready":
        raise SystemExit("the raw reader did not start")
    sent, arrived = {}, {}

    def read():
        for line in proc.stdout:
            ns, data = line.split()
            # A read that took two frames stamps both alike; each counts.
            for frame in bytes.fromhex(data).split(b"\x03"):
                if frame.startswith(b"\x02"):
                    arrived[int(frame[1:])] = int(ns)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(0.5)
    play(scale, first, count, interval, sent)
    reader.join(5)
    proc.kill()
    proc.wait()
    return sent, arrived, 0


def stats(latencies):
    latencies = sorted(latencies)
    return (statistics.median(latencies), latencies[max(0, int(len(latencies) * 0.99) - 1)], latencies[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="vornbal executables")
    parser.add_argument("--frames", type=int, default=1000, help="frames for each reader")
    parser.add_argument("--interval-ms", type=float, default=50)
    parser.add_argument("--chunk", type=int, default=250)
    parser.add_argument("--raw", help="the select()+read() yardstick (vornbal_leitor_cru)")
    parser.add_argument("--cpus", default=servico_apoio.CPUS, help="the cores the reader under test runs on")
    a = parser.parse_args()
    servico_apoio.CPUS = a.cpus
    keep_off_cpus()
    interval = a.interval_ms / 1000
    readers = ([("raw select()+read()", lambda *x: through_raw(a.raw, *x))] if a.raw else []) + [
        (b, lambda *x, b=b: through_service(b, *x)) for b in a.builds]
    latencies = {label: [] for label, _ in readers}
    lost = {label: 0 for label, _ in readers}
    gaps = {label: 0 for label, _ in readers}
    loads = [load_average()]
    scale = Pty()
    grams = 1000
    done = 0
    while done < a.frames:
        count = min(a.chunk, a.frames - done)
        for label, reader in readers:
            sent, arrived, g = reader(scale, grams, count, interval)
            grams += count
            latencies[label] += [(arrived[k] - t) / 1e6 for k, t in sent.items() if k in arrived]
            lost[label] += count - sum(1 for k in sent if k in arrived)
            gaps[label] += g
        done += count
        loads.append(load_average())
    scale.close()
    print(f"{a.frames} frames every {a.interval_ms:g} ms per reader, in chunks of {a.chunk}; "
          f"load average {' '.join(loads)}")
    raw = stats(latencies[readers[0][0]]) if a.raw else None
    for label, _ in readers:
        median, p99, top = stats(latencies[label])
        line = f"{label:>40}: median {median:.3f} ms, p99 {p99:.3f} ms, max {top:.2f} ms, lost {lost[label]}"
        line += f", seq gaps {gaps[label]}" if label in a.builds else ""
        if raw and label in a.builds:
            line += f"; over the raw reader: median {median - raw[0]:+.3f} ms, p99 {p99 - raw[1]:+.3f} ms"
        print(line)


if __name__ == "__main__":
    main()
