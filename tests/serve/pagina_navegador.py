#!/usr/bin/python3
"""The service's page in a real headless browser (Debian's chromium + chromedriver).

A simulated Filizola scale answers each request with the next of three weights; the
page shows the first, follows the second when another client reads it (the change comes
over the WebSocket), and shows the third after its own "Read now" button, with the age
of the weight, the service's version and links to its health and metrics.  When the
scale goes away the tile says why and "Read now" waits.  A screenshot is saved for
reviewers.

    pagina_navegador.py VORNBAL_EXE SCREENSHOT.png

Without chromium, chromedriver or selenium the test is skipped (exit 77), except under
CI (CI set), where a missing part is a failure.
"""
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77


def missing(what):
    print(f"missing: {what}", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") else SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    missing("python3-selenium")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM:
    missing("chromium")
if not DRIVER:
    missing("chromium-driver")

VORNBAL, SCREENSHOT = sys.argv[1], sys.argv[2]


def filizola(grams):
    return (b"\x02" + str(grams).zfill(6).encode() + b"\x03").hex()


# Every wait below ends at its event; the bounds only stop a hung run, and are wide so
# that a loaded machine (a browser start can take many seconds there) does not fail.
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


def start_simulator():
    sim = subprocess.Popen(
        [VORNBAL, "simulate", "--model", "balFilizola", "--reply-hex",
         filizola(1250), filizola(2500), filizola(3750)],
        stdout=subprocess.PIPE, bufsize=0)
    return sim, lines_until(sim.stdout, lambda line: line.strip(), "the simulator")


def start_service(port):
    service = subprocess.Popen(
        [VORNBAL, "serve", "--model", "balFilizola", "--port", port, "--listen", "127.0.0.1:0"],
        stderr=subprocess.PIPE, bufsize=0)
    seen = {}

    def started(line):
        m = re.search(r"serving \d+ scales? on (\S+)", line)
        if m:
            seen["base"] = m.group(1)
        seen["online"] = seen.get("online") or "scale1 online" in line
        return seen.get("base") if seen["online"] else None

    return service, lines_until(service.stderr, started, "the service")


def weight_via_api(base):
    url = base + f"v1/scales/scale1/weight?timeout={WAIT_S * 500}"
    with urllib.request.urlopen(url, timeout=WAIT_S) as reply:
        return json.load(reply)["weight"]


def tile_text(driver, cls):
    return driver.find_element(By.CSS_SELECTOR, f"#scale-scale1 .{cls}").text


def main():
    sim, port = start_simulator()
    service = None
    driver = None
    profile = tempfile.mkdtemp(prefix="vornbal-chromium-")
    try:
        service, base = start_service(port)
        assert weight_via_api(base) == 1.25

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=900,500", f"--user-data-dir={profile}"):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        driver.get(base)
        wait = WebDriverWait(driver, WAIT_S)
        wait.until(lambda d: tile_text(d, "weight") == "1.250 kg")
        assert tile_text(driver, "status") == "STABLE", tile_text(driver, "status")
        wait.until(lambda d: d.find_element(By.ID, "connection").text == "live")
        assert "online" in tile_text(driver, "state")

        # Another client reads: the tile follows over the WebSocket, without a reload.
        assert weight_via_api(base) == 2.5
        wait.until(lambda d: tile_text(d, "weight") == "2.500 kg")

        driver.find_element(By.CSS_SELECTOR, "#scale-scale1 button").click()
        wait.until(lambda d: tile_text(d, "weight") == "3.750 kg")
        assert tile_text(driver, "age") == "just now", tile_text(driver, "age")
        version = subprocess.run([VORNBAL, "--version"], capture_output=True, text=True).stdout.split()[-1]
        wait.until(lambda d: d.find_element(By.ID, "version").text == version)
        for link in ("/v1/health", "/metrics"):
            driver.find_element(By.CSS_SELECTOR, f'footer a[href="{link}"]')

        # The scale's far end goes away: the tile turns offline with the reason, and its
        # button waits.
        sim.terminate()
        sim.wait(10)
        button = driver.find_element(By.CSS_SELECTOR, "#scale-scale1 button")
        wait.until(lambda d: not button.is_enabled())
        state = tile_text(driver, "state")
        assert state.startswith("offline: ") and port in state, state
        driver.save_screenshot(SCREENSHOT)
        print(f"screenshot: {SCREENSHOT}")
    finally:
        if driver:
            driver.quit()
        for p in (service, sim):
            if p:
                p.terminate()
                p.wait(10)
        shutil.rmtree(profile, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
