#!/usr/bin/python3
"""A web page of another origin posts large bodies to the service from a real headless
browser, as any page the point-of-sale browser opens could:
fetch(service, {method: "POST", mode: "no-cors", body}).  The service refuses each body
before reading it and answers its health at once afterwards.

    post_navegador.py VORNBAL_EXE
"""
import json
import os
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from navegador import chromium, tidy  # noqa: E402
from servico import WAIT_S, start_service, start_simulator  # noqa: E402
from pagina_local import PaginaLocal  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

VORNBAL = sys.argv[1]
BODY_MIB = 64

PAGE = """<!doctype html><title>another site</title><script>
const body = new Uint8Array(%d * 1024 * 1024);
const post = () => fetch("%s", {method: "POST", mode: "no-cors", body})
    .then(() => "answered", () => "failed");
Promise.all([post(), post()]).then(r => { window.posted = r; });
</script>"""


def health(base):
    with urllib.request.urlopen(base + "v1/health", timeout=WAIT_S) as reply:
        return reply.status, json.load(reply)


def main():
    sim, port = start_simulator(VORNBAL, ["--model", "balToledo", "--weight", "1.25"])
    service = None
    driver = None
    profile = tempfile.mkdtemp(prefix="vornbal-chromium-")
    try:
        service, base = start_service(VORNBAL, ["--model", "balToledo", "--port", port])
        with PaginaLocal(PAGE % (BODY_MIB, base + "v1/health")) as pagina:
            driver = chromium(profile)
            driver.get(pagina.url)
            posted = WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script("return window.posted"))
            print(f"the page's two posts: {posted}")
        assert service.poll() is None, "the service ended"
        with open(f"/proc/{service.pid}/status") as status:
            print(next(line.strip() for line in status if line.startswith("VmHWM")))
        status, body = health(base)
        assert status == 200 and body["scales"][0]["online"], body
    finally:
        tidy(driver, (service, sim), profile)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
