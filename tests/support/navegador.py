"""What the tests in a real headless browser share (Debian's chromium, chromedriver and
selenium, seen by /usr/bin/python3): the browser itself, and the vornbal processes it
talks to.

Without chromium, chromedriver or selenium a test is skipped (exit 77), except under
CI (CI set), where a missing part is a failure.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import time

SKIP = 77


def missing(what):
    print(f"missing: {what}", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") else SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    missing("python3-selenium")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM:
    missing("chromium")
if not DRIVER:
    missing("chromium-driver")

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


def start_service(vornbal, args):
    """`vornbal serve ARGS` on a free loopback port, once its scale is online; the
    process and its base address."""
    service = subprocess.Popen([vornbal, "serve", *args, "--listen", "127.0.0.1:0"],
                               stderr=subprocess.PIPE, bufsize=0)
    seen = {}

    def started(line):
        m = re.search(r"serving \d+ scales? on (\S+)", line)
        if m:
            seen["base"] = m.group(1)
        seen["online"] = seen.get("online") or "scale1 online" in line
        return seen.get("base") if seen["online"] else None

    return service, lines_until(service.stderr, started, "the service")


def chromium(profile, *extra):
    """Headless chromium with a fresh profile in `profile`."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", *extra):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(DRIVER), options=options)
