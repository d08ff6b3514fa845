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
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from navegador import chromium, tidy  # noqa: E402
from servico import WAIT_S, start_service, start_simulator  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

VORNBAL, SCREENSHOT = sys.argv[1], sys.argv[2]


def filizola(grams):
    return (b"\x02" + str(grams).zfill(6).encode() + b"\x03").hex()


def weight_via_api(base):
    url = base + f"v1/scales/scale1/weight?timeout={WAIT_S * 500}"
    with urllib.request.urlopen(url, timeout=WAIT_S) as reply:
        return json.load(reply)["weight"]


def tile_text(driver, cls):
    return driver.find_element(By.CSS_SELECTOR, f"#scale-scale1 .{cls}").text


def main():
    sim, port = start_simulator(VORNBAL, ["--model", "balFilizola", "--reply-hex",
                                          filizola(1250), filizola(2500), filizola(3750)])
    service = None
    driver = None
    profile = tempfile.mkdtemp(prefix="vornbal-chromium-")
    try:
        service, base = start_service(VORNBAL, ["--model", "balFilizola", "--port", port])
        assert weight_via_api(base) == 1.25

        driver = chromium(profile, "--window-size=900,500")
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
        tidy(driver, (service, sim), profile)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
