"""What the tests in a real headless browser share (Debian's chromium, chromedriver and
selenium, seen by /usr/bin/python3): the browser itself.

Without chromium, chromedriver or selenium a test is skipped (exit 77), except under
CI (CI set), where a missing part is a failure.
"""
import os
import shutil
import sys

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


def chromium(profile, *extra):
    """Headless chromium with a fresh profile in `profile`."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", *extra):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def tidy(driver, processes, profile):
    """Ends what a browser test started, whatever state it failed in."""
    if driver:
        driver.quit()
    for p in processes:
        if p:
            p.terminate()
            p.wait(10)
    shutil.rmtree(profile, ignore_errors=True)
