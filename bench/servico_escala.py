#!/usr/bin/python3
"""Scale-out of `vornbal serve`: one service with N simulated scales for a while.

Half the scales stream a Filizola frame every 200 ms, each frame a new weight, read in
monitor mode; the other half are request-based Toledo scales read in poll mode every
200 ms.  Reported per scale: CPU (share of one core) and resident memory, and readings
lost (streamed frames that did not become a reading).

    bench/servico_escala.py build/release/vornbal [SECONDS=60] [N ...=1 16 64 256]
"""
import os
import select
import sys
import tempfile
import threading
import time

from servico_apoio import Pty, Service, filizola

INTERVAL = 0.2
# Toledo layout A: STX, blank, the weight in six digits with three implied decimals,
# blank, tare in six digits and six more, CR.
TOLEDO_1KG = b"\x02 001000 " + b"0" * 12 + b"\r"


def answer_requests(scales, stop):
    """Each ENQ on a Toledo scale gets one reply at once."""
    by_fd = {s.master: s for s in scales}
    while not stop.is_set():
        ready, _, _ = select.select(list(by_fd), [], [], 0.1)
        for fd in ready:
            try:
                requests = os.read(fd, 4096).count(b"\x05")
            except OSError:
                continue
            if requests:
                by_fd[fd].send(TOLEDO_1KG * requests)


def run(vornbal, n, seconds):
    streaming = [Pty() for _ in range((n + 1) // 2)]
    polled = [Pty() for _ in range(n // 2)]
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as ini:
        for i, s in enumerate(streaming):
            ini.write(f"[s{i}]\nmodel = balFilizola\nport = {s.path}\nmode = monitor\n\n")
        for i, s in enumerate(polled):
            ini.write(f"[p{i}]\nmodel = balToledo\nport = {s.path}\nmode = poll\ninterval = 200\n\n")
    stop = threading.Event()
    responder = threading.Thread(target=answer_requests, args=(polled, stop), daemon=True)
    responder.start()
    service = Service(vornbal, ["--config", ini.name], n)
    time.sleep(1)
    rss0 = service.rss_kib()
    cpu0 = service.cpu_seconds()
    before = {h["id"]: h["readings"] for h in service.get("/v1/health")["scales"]}
    t0 = time.perf_counter()
    sent = 0
    tick = 0
    while time.perf_counter() - t0 < seconds:
        tick += 1
        for s in streaming:
            s.send(filizola(tick))
        sent += 1
        time.sleep(max(0.0, t0 + tick * INTERVAL - time.perf_counter()))
    time.sleep(0.5)
    elapsed = time.perf_counter() - t0
    cpu = service.cpu_seconds() - cpu0
    rss = service.rss_kib()
    health = {h["id"]: h for h in service.get("/v1/health")["scales"]}
    lost = sum(max(0, sent - (health[f"s{i}"]["readings"] - before[f"s{i}"])) for i in range(len(streaming)))
    polls = sum(health[f"p{i}"]["readings"] - before[f"p{i}"] for i in range(len(polled)))
    errors = sum(h["errors"] for h in health.values())
    service.stop()
    stop.set()
    responder.join()
    for s in streaming + polled:
        s.close()
    os.unlink(ini.name)
    print(f"{n:4d} scales, {elapsed:.0f} s: CPU {100 * cpu / elapsed:6.2f} % of a core "
          f"({100 * cpu / elapsed / n:.3f} % per scale), RSS {rss / 1024:.1f} MiB "
          f"({rss / n:.0f} KiB per scale; {rss0 / 1024:.1f} MiB after start), "
          f"streamed frames lost {lost} of {sent * len(streaming)}, polls {polls}, errors {errors}")


def main():
    vornbal = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    counts = [int(a) for a in sys.argv[3:]] or [1, 16, 64, 256]
    for n in counts:
        run(vornbal, n, seconds)


if __name__ == "__main__":
    main()
