#!/usr/bin/python3
"""Live latency of `vornbal serve`: from a frame leaving a streaming scale to its record
at a WebSocket client, beside the least any reader of the same terminal takes.

A Filizola scale on a pseudo-terminal streams one frame every INTERVAL ms, each with a
new weight; the service reads it in monitor mode.  For every frame: the time from the
write on the scale's side to the arrival of the record with that weight at a client of
/v1/scales/scale1/live, and whether every frame became its own reading (none merged or
lost).  Two yardsticks (bench/leitor_cru.cpp), each a C program on the same cores as
the service: --raw poll()s and read()s the same terminal and stamps each read with the
same clock; --relay does the same and sends each read at once to the same kind of
WebSocket client over loopback, which stamps it as it stamps the service's records: the
service is compared with the relay (the client's own share, a recv and a JSON parse in
Python, is in both).

The frames go in chunks: each chunk to the yardstick, then to each build in turn (a
fresh service each time), so that a machine shared with other work weighs on all of
them alike.

    bench/servico_latencia.py build/release/vornbal [OTHER_BUILD ...] [--frames 1000]
        [--interval-ms 50] [--chunk 250] [--raw build/release/bench/vornbal_leitor_cru]
        [--relay build/release/bench/vornbal_leitor_cru]
"""
import argparse
import statistics
import subprocess
import threading
import time

from servico_apoio import Pty, Service, WebSocket, filizola, pinned, use_cpus, load_average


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


def filizola_grams(data):
    """The weight in grams of every Filizola frame in `data`."""
    return [int(frame[1:]) for frame in data.split(b"\x03") if frame.startswith(b"\x02")]


def through_relay(program, scale, first, count, interval):
    """Arrival time of each frame at a live client of the relay yardstick."""
    proc = subprocess.Popen(pinned([program, "--relay", scale.path, str(count)]), stderr=subprocess.PIPE, text=True)
    line = proc.stderr.readline().split()
    if len(line) != 2 or line[0] != "ready":
        raise SystemExit("the relay did not start")
    ws = WebSocket(f"127.0.0.1:{line[1]}", "/")
    sent, arrived = {}, {}

    def read():
        try:
            while len(arrived) < count:
                m = ws.message()
                now = time.perf_counter_ns()
                for grams in filizola_grams(bytes.fromhex(m["raw"])):
                    arrived[grams] = now
        except (EOFError, OSError):
            pass

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(0.5)
    play(scale, first, count, interval, sent)
    reader.join(5)
    ws.sock.close()
    proc.kill()
    proc.wait()
    return sent, arrived, 0


def through_raw(program, scale, first, count, interval):
    """Arrival time of each frame at the bare poll()+read() reader."""
    proc = subprocess.Popen(pinned([program, scale.path, str(count)]),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.stderr.readline().strip() != "ready":
        raise SystemExit("the raw reader did not start")
    sent, arrived = {}, {}

    def read():
        for line in proc.stdout:
            ns, data = line.split()
            # A read that took two frames stamps both alike; each counts.
            for grams in filizola_grams(bytes.fromhex(data)):
                arrived[grams] = int(ns)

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
    parser.add_argument("--raw", help="the poll()+read() yardstick (vornbal_leitor_cru)")
    parser.add_argument("--relay", help="the relay yardstick, the same program (vornbal_leitor_cru)")
    parser.add_argument("--cpus", help="of the caller's processors, those the readers under test run on")
    a = parser.parse_args()
    use_cpus(a.cpus)
    interval = a.interval_ms / 1000
    readers = ([("raw poll()+read()", lambda *x: through_raw(a.raw, *x))] if a.raw else []) + (
        [("relay to a WebSocket client", lambda *x: through_relay(a.relay, *x))] if a.relay else []) + [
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
    yardsticks = [(name, stats(latencies[label])) for name, label, given in
                  (("raw reader", "raw poll()+read()", a.raw), ("relay", "relay to a WebSocket client", a.relay))
                  if given]
    for label, _ in readers:
        median, p99, top = stats(latencies[label])
        line = f"{label:>40}: median {median:.3f} ms, p99 {p99:.3f} ms, max {top:.2f} ms, lost {lost[label]}"
        line += f", seq gaps {gaps[label]}" if label in a.builds else ""
        for name, (m, p, _) in yardsticks if label in a.builds else []:
            line += f"; over the {name}: median {median - m:+.3f} ms, p99 {p99 - p:+.3f} ms"
        print(line)


if __name__ == "__main__":
    main()
