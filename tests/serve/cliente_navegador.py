#!/usr/bin/python3
"""The browser client /v1/client.js in a real headless browser, imported by a page of
another origin (a second loopback port), as a web point of sale would: with the page's
origin allowed (--allow-origin) it reads a weight, gets the service's errors as objects
with their status and message, follows the scale live and reconnects by itself when the
service comes back; without --allow-origin the module is refused.  A service with a token
serves the module without it, and the page gives the token to its calls.

    cliente_navegador.py VORNBAL_EXE
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from navegador import chromium, tidy  # noqa: E402
from servico import WAIT_S, start_service, start_simulator  # noqa: E402
from pagina_local import PaginaLocal  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

VORNBAL = sys.argv[1]

# The service's address comes in the page's query: the page is served before the service
# starts, since the service must be told the page's origin.
PAGE = """<!doctype html><title>point of sale</title><script type="module">
const service = new URLSearchParams(location.search).get("service");
const failure = (e) => ({name: e.name, status: e.status, message: e.message});
window.connections = [];
window.states = [];
async function run() {
  let client;
  try {
    client = await import(service + "v1/client.js");
  } catch (e) {
    return {imported: false};
  }
  const out = {imported: true};
  // Ids the service would never have, refused before any request: "." and ".." would
  // resolve to other paths (/v1/live follows every scale).
  out.badIds = [];
  for (const id of [".", "..", "a/b", "%2e%2e", "x".repeat(65), ""]) {
    out.badIds.push(await client.readWeight({scale: id}).then(() => "read", (e) => e.name));
    if (id === "") continue; // live("") follows every scale
    try {
      client.live(id, () => {}).close();
      out.badIds.push("opened");
    } catch (e) {
      out.badIds.push(e.name);
    }
  }
  out.requested = performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname)
    // The module itself, and the icon the browser asks for on its own, are no
    // request of the client's.
    .filter((path) => path !== "/v1/client.js" && path !== "/favicon.ico");
  out.reading = await client.readWeight({scale: "scale1", stable: true, timeout: 5000});
  out.unknown = await client.readWeight({scale: "none"}).then(() => null, failure);
  out.badTimeout = await client.readWeight({scale: "scale1", timeout: 0}).then(() => null, failure);
  out.live = await new Promise((resolve) => {
    const follow = client.live("scale1", (reading) => {
      follow.close();
      resolve(reading);
    }, () => {}, (open) => {
      // A reading is asked for once the live connection is there to carry it.
      if (open) client.readWeight({scale: "scale1"});
    });
  });
  window.follow = client.live("scale1", () => {}, (state) => window.states.push(state),
                              (open) => window.connections.push(open));
  return out;
}
run().then((out) => { window.result = out; }, (e) => { window.result = {error: String(e), ...failure(e)}; });
</script>"""

# The same page on a service with a token, which it has from its own configuration.
PAGE_TOKEN = """<!doctype html><title>point of sale</title><script type="module">
const query = new URLSearchParams(location.search);
const service = query.get("service");
const token = query.get("token");
const failure = (e) => ({name: e.name, status: e.status, message: e.message});
async function run() {
  const client = await import(service + "v1/client.js");
  const out = {};
  out.without = await client.readWeight({scale: "scale1"}).then(() => null, failure);
  out.reading = await client.readWeight({scale: "scale1", token});
  out.live = await new Promise((resolve) => {
    const follow = client.live("scale1", (reading) => {
      follow.close();
      resolve(reading);
    }, () => {}, (open) => {
      if (open) client.readWeight({scale: "scale1", token});
    }, {token});
  });
  return out;
}
run().then((out) => { window.result = out; }, (e) => { window.result = {error: String(e), ...failure(e)}; });
</script>"""


def result(driver):
    return WebDriverWait(driver, WAIT_S).until(lambda d: d.execute_script("return window.result"))


def main():
    sim, port = start_simulator(VORNBAL, ["--model", "balToledo", "--weight", "1.25"])
    scale = ["--model", "balToledo", "--port", port]
    service = None
    driver = None
    profile = tempfile.mkdtemp(prefix="vornbal-chromium-")
    try:
        with PaginaLocal(PAGE) as pagina:
            origin = pagina.url.rstrip("/")
            service, base = start_service(VORNBAL, [*scale, "--allow-origin", origin])
            listen = base.split("//")[1].rstrip("/")
            driver = chromium(profile)
            driver.get(f"{pagina.url}?service={base}")
            out = result(driver)
            assert out.get("imported"), out
            assert out["badIds"] == ["TypeError"] * 11, out
            assert out["requested"] == [], out
            reading = out["reading"]
            assert (reading["scale"], reading["status"], reading["weight"]) == ("scale1", "stable", 1.25), out
            assert out["unknown"] == {"name": "VornError", "status": 404, "message": "unknown scale 'none'"}, out
            assert out["badTimeout"]["status"] == 400 and "timeout" in out["badTimeout"]["message"], out
            assert out["live"]["scale"] == "scale1" and out["live"]["weight"] == 1.25, out

            # The service goes and comes back on the same address: the live connection that
            # stayed open is lost, then opened again by itself, and states flow again.
            wait = WebDriverWait(driver, WAIT_S)
            wait.until(lambda d: d.execute_script("return window.connections.includes(true)"))
            service.terminate()
            service.wait(10)
            wait.until(lambda d: d.execute_script("return window.connections.includes(false)"))
            service, _ = start_service(VORNBAL, [*scale, "--allow-origin", origin], listen)
            seen = driver.execute_script("return window.states.length")
            wait.until(lambda d: d.execute_script(
                "return window.connections.lastIndexOf(true) > window.connections.indexOf(false)"
                f" && window.states.length > {seen}"))
            driver.execute_script("window.follow.close()")
            print(f"live connections seen: {driver.execute_script('return window.connections')}")

            # Without --allow-origin the page of another origin cannot even load the module.
            service.terminate()
            service.wait(10)
            service, _ = start_service(VORNBAL, scale, listen)
            driver.get(f"{pagina.url}?service={base}&again")
            assert result(driver) == {"imported": False}
            service.terminate()
            service.wait(10)

        with PaginaLocal(PAGE_TOKEN) as pagina:
            origin = pagina.url.rstrip("/")
            token_file = os.path.join(profile, "token")
            token = "s3cret-token-for-tests-0123456789"
            with open(os.open(token_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
                f.write(token + "\n")
            service, base = start_service(VORNBAL, [*scale, "--allow-origin", origin, "--token-file", token_file])
            driver.get(f"{pagina.url}?service={base}&token={token}")
            out = result(driver)
            assert out.get("without", {}).get("status") == 401, out
            assert out["reading"]["weight"] == 1.25, out
            assert out["live"]["scale"] == "scale1" and out["live"]["weight"] == 1.25, out
    finally:
        tidy(driver, (service, sim), profile)
    print("5 passed, 0 failed")


if __name__ == "__main__":
    main()
