"""The vornbal processes a test in Python talks to: the simulator and the service, each
started and waited for until it is ready, on free ports.
"""
import re
import select
import subprocess
import time

# Every wait ends at its event; the bounds only stop a hung run, and are wide so that a
# loaded machine (a browser start can take many seconds there) does not fail.
WAIT_S = 60


def lines_until(stream, found, what):
    """Reads lines from the unbuffered `stream` until `found(line)` gives a value, within
    WAIT_S.  Unbuffered, so that no line waits in a buffer that select() cannot see."""
    deadline = time.monotonic() + WAIT_S
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise SystemExit(f"{what}: nothing within {WAIT_S} s")
        line = stream.readline()
        if not line:
            raise SystemExit(f"{what}: ended")
        value = found(line.decode())
        if value:
            return value


def start_simulator(vornbal, args):
    """`vornbal simulate ARGS`; the process and the port it plays the scale on."""
    sim = subprocess.Popen([vornbal, "simulate", *args], stdout=subprocess.PIPE, bufsize=0)
    return sim, lines_until(sim.stdout, lambda line: line.strip(), "the simulator")


def start_service(vornbal, args, listen="127.0.0.1:0", online=("scale1",)):
    """`vornbal serve ARGS` on `listen` (a free loopback port by default), once the scales
    `online` are; the process and its base address."""
    service = subprocess.Popen([vornbal, "serve", *args, "--listen", listen],
                               stderr=subprocess.PIPE, bufsize=0)
    seen = {"waiting": set(online)}

    def started(line):
        m = re.search(r"serving \d+ scales? on (\S+)", line)
        if m:
            seen["base"] = m.group(1)
        seen["waiting"] -= {scale for scale in online if f"{scale} online" in line}
        return seen.get("base") if not seen["waiting"] else None

    return service, lines_until(service.stderr, started, "the service")
