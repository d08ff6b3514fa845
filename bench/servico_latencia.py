#!/usr/bin/python3
"""Live latency of `vornbal serve`: from a frame leaving a streaming scale to its record
at a WebSocket client.

A Filizola scale on a pseudo-terminal streams one frame every INTERVAL ms, each with a
new weight; the service reads it in monitor mode.  For every frame: the time from the
write on the scale's side to the arrival of the record with that weight, and whether
every frame became its own reading (none merged or lost).

    bench/servico_latencia.py build/release/vornbal [FRAMES=1000] [INTERVAL_MS=50]
"""
import statistics
import sys
import threading
import time

from servico_apoio import Pty, Service, WebSocket, filizola


def main():
    vornbal = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    interval = (int(sys.argv[3]) if len(sys.argv) > 3 else 50) / 1000
    scale = Pty()
    service = Service(vornbal, ["--model", "balFilizola", "--port", scale.path, "--mode", "monitor"], 1)
    ws = WebSocket(service.base, "/v1/scales/scale1/live")
    sent = {}
    arrived = {}
    seqs = []

    def read():
        try:
            while len(arrived) < frames:
                m = ws.message()
                if m.get("status") == "stable":
                    grams = round(m["weight"] * 1000)
                    arrived[grams] = time.perf_counter_ns()
                    seqs.append(m["seq"])
        except EOFError:
            pass

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(0.5)
    start = time.perf_counter()
    for i in range(frames):
        grams = 1000 + i
        time.sleep(max(0.0, start + i * interval - time.perf_counter()))
        sent[grams] = time.perf_counter_ns()
        scale.send(filizola(grams))
    reader.join(5)
    service.stop()
    scale.close()

    latencies = sorted((arrived[g] - t) / 1e6 for g, t in sent.items() if g in arrived)
    lost = frames - len(latencies)
    gaps = sum(1 for a, b in zip(seqs, seqs[1:]) if b != a + 1)
    p99 = latencies[int(len(latencies) * 0.99) - 1] if latencies else float("nan")
    print(f"frames {frames} every {interval * 1000:.0f} ms: median {statistics.median(latencies):.2f} ms, "
          f"p99 {p99:.2f} ms, max {latencies[-1]:.2f} ms, lost {lost}, seq gaps {gaps}")


if __name__ == "__main__":
    main()
