#!/usr/bin/python3
"""The page of a service already running (the Windows service under Wine) in a real
headless browser on the Linux side: the scale's tile shows the weight the service read
last (for another client), stable, as the page gets it over HTTP and the WebSocket.

    pagina_windows.py BASE_URL WEIGHT_TEXT      e.g. http://127.0.0.1:8765/ "12.500 kg"
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from navegador import chromium, tidy  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

BASE, WEIGHT = sys.argv[1], sys.argv[2]


def tile_text(driver, cls):
    return driver.find_element(By.CSS_SELECTOR, f"#scale-scale1 .{cls}").text


profile = tempfile.mkdtemp(prefix="vornbal-chromium-")
driver = None
try:
    driver = chromium(profile, "--window-size=900,500")
    driver.get(BASE)
    try:
        WebDriverWait(driver, 30).until(lambda d: tile_text(d, "weight") == WEIGHT)
    except Exception:
        sys.exit("the page shows: " + driver.find_element(By.TAG_NAME, "body").text)
    assert tile_text(driver, "status") == "STABLE", tile_text(driver, "status")
finally:
    tidy(driver, [], profile)
