#!/usr/bin/python3
"""The API document against the running service, as a contract: every operation it
documents (GET, HEAD, the OPTIONS preflight) is called on every path, for a scale in each
state (online with readings, offline, giving errors, online with no reading yet, and an
id no scale has), and each answer, errors and the engine's own refusals included, must be
one the document lists for that operation: its status, its content type, the headers it
requires (each header sent checked against its schema) and a body its schema accepts
(Debian's python3-jsonschema, the references resolved against the whole document).  The
other methods and an unknown path get the answers of `x-other-methods` and
`x-unknown-path`.  The live WebSocket messages must each match exactly one of the
messages the 101 answer names.  The service serves the same document the package
installs.

    openapi_servico.py VORNBAL_EXE OPENAPI_JSON
"""
import json
import os
import socket
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from servico import WAIT_S, start_service, start_simulator  # noqa: E402

try:
    import jsonschema
    import websocket
except ImportError as e:
    print(f"missing: {e.name}", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") else 77)

VORNBAL, DOCUMENT = sys.argv[1], sys.argv[2]
TOKEN = "a-token-for-the-schema-test-0123"
ORIGIN = "http://pos.example"
# Each scale by its state, and what a fresh and a last reading of it answer.
SCALES = {
    "scale1": ("online", {"weight": 200, "last": 200, "live": 426}),
    "scale2": ("offline", {"weight": 503, "last": 200, "live": 426}),
    "noise": ("error", {"weight": 200, "last": 200, "live": 426}),
    "fresh": ("no reading yet", {"weight": 200, "last": 404, "live": 426}),
    "none": ("no such scale", {"weight": 404, "last": 404, "live": 404}),
}
QUERIES = {"weight": "?timeout=5000"}

# (documented path, request target, headers beyond Host, expected status).  The Host and
# the token are added unless a case gives its own.
CASES = [
    ("/", "/", {}, 200),
    ("/v1/scales", "/v1/scales", {}, 200),
    ("/v1/scales/{id}/weight", "/v1/scales/scale1/weight?timeout=5000", {}, 200),
    ("/v1/scales/{id}/weight", "/v1/scales/scale1/weight?stable=1&timeout=5000", {}, 200),
    ("/v1/scales/{id}/weight", "/v1/scales/scale1/weight?timeout=0", {}, 400),
    ("/v1/scales/{id}/weight", "/v1/scales/scale1/weight?stable=2", {}, 400),
    ("/v1/scales/{id}/weight", "/v1/scales/none/weight", {}, 404),
    ("/v1/scales/{id}/weight", "/v1/scales/scale2/weight", {}, 503),
    ("/v1/scales/{id}/weight", "/v1/scales/noise/weight?timeout=5000", {}, 200),
    ("/v1/scales/{id}/last", "/v1/scales/scale1/last", {}, 200),
    ("/v1/scales/{id}/last", "/v1/scales/noise/last", {}, 200),
    ("/v1/scales/{id}/last", "/v1/scales/scale2/last", {}, 200),
    ("/v1/scales/{id}/last", "/v1/scales/none/last", {}, 404),
    ("/v1/scales/{id}/live", "/v1/scales/scale1/live", {}, 426),
    ("/v1/scales/{id}/live", "/v1/scales/none/live", {}, 404),
    ("/v1/live", "/v1/live", {}, 426),
    ("/v1/ports", "/v1/ports", {}, 200),
    ("/v1/health", "/v1/health", {}, 200),
    ("/metrics", "/metrics", {}, 200),
    ("/v1/openapi.json", "/v1/openapi.json", {}, 200),
    ("/v1/client.js", "/v1/client.js", {}, 200),
    ("/", f"/?token={TOKEN}", {"Authorization": None}, 303),
    ("/v1/health", "/v1/health", {"Authorization": None}, 401),
    ("/v1/health", "/v1/health", {"Authorization": "Bearer wrong-token-wrong-token"}, 401),
    ("/v1/health", "/v1/health", {"Origin": "http://evil.example"}, 403),
    ("/v1/health", "/v1/health", {"Content-Length": "5"}, 413),
    ("/v1/health", "/v1/health?" + "q" * 9000, {}, 414),
    ("/v1/health", "/v1/health", {"X-Filler": "f" * 17000}, 431),
]
MALFORMED = ("/v1/health", b"GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nno colon here\r\n\r\n", 400)


def exchange(address, raw):
    """Sends `raw` on a new connection and reads the answer to the end: (status, headers,
    body)."""
    with socket.create_connection(address, timeout=WAIT_S) as s:
        s.sendall(raw)
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {k.strip().lower(): v.strip() for k, v in (line.split(":", 1) for line in lines[1:])}
    return int(lines[0].split()[1]), headers, body


def request(address, target, extra, method="GET"):
    headers = {"Host": f"127.0.0.1:{address[1]}", "Authorization": f"Bearer {TOKEN}", "Connection": "close"}
    headers.update(extra)
    text = f"{method} {target} HTTP/1.1\r\n" + "".join(f"{k}: {v}\r\n" for k, v in headers.items() if v is not None)
    return exchange(address, (text + "\r\n").encode())


class Document:
    def __init__(self, doc):
        self.doc = doc
        jsonschema.Draft202012Validator.check_schema(doc["components"]["schemas"]["Reading"])
        self.resolver = jsonschema.RefResolver.from_schema(doc)

    def resolve(self, node):
        while "$ref" in node:
            node = self.resolver.resolve(node["$ref"])[1]
        return node

    def answer(self, path, status, method="get"):
        responses = self.doc["paths"][path][method]["responses"]
        assert str(status) in responses, f"{method} {path}: {status} is not documented"
        return self.resolve(responses[str(status)])

    def errors(self, schema, value):
        validator = jsonschema.Draft202012Validator(schema, resolver=self.resolver)
        return [e.message for e in validator.iter_errors(value)]

    def check(self, path, status, headers, body, method="get", answer=None):
        """The answer against what the document says of it: headers, content type, body."""
        where = f"{method} {path} {status}"
        answer = answer or self.answer(path, status, method)
        for name, header in answer.get("headers", {}).items():
            value = headers.get(name.lower())
            assert value is not None or not header.get("required"), f"{where}: no {name}"
            if value is not None:
                schema = self.resolve(header)["schema"]
                typed = int(value) if schema.get("type") == "integer" else value
                problems = self.errors(schema, typed)
                assert not problems, f"{where}: {name}: {value!r}: {problems}"
        content = answer.get("content")
        if method == "head":
            assert body == b"", f"{where}: a body"
            return
        if not content:
            assert body == b"", f"{where}: a body the document does not give: {body[:200]!r}"
            return
        media = headers.get("content-type", "").split(";")[0].strip()
        assert media in content, f"{where}: {media!r} is not documented"
        value = json.loads(body) if media == "application/json" else body.decode()
        problems = self.errors(content[media]["schema"], value)
        assert not problems, f"{where}: {problems} in {body[:300]!r}"


def live_messages(address, doc, path, target):
    """The messages on `target` until one of each kind the path's 101 answer names has come,
    each matching exactly one kind; a reading is asked for meanwhile."""
    kinds = {m["$ref"].rsplit("/", 1)[1]: doc.resolve(m) for m in doc.answer(path, 101)["x-messages"]}
    ws = websocket.create_connection(f"ws://127.0.0.1:{address[1]}{target}", timeout=WAIT_S,
                                     header=[f"Authorization: Bearer {TOKEN}"])
    try:
        assert request(address, "/v1/scales/scale1/weight?timeout=5000", {})[0] == 200
        seen = set()
        while seen != set(kinds):
            message = json.loads(ws.recv())
            matches = [n for n, k in kinds.items() if not doc.errors(k, message)]
            assert len(matches) == 1, f"{target}: {message} matches {matches}"
            seen.add(matches[0])
    finally:
        ws.close()
    return sorted(seen)


def main():
    sim, port = start_simulator(VORNBAL, ["--model", "balToledo", "--weight", "1.25"])
    # A scale whose every reply is noise: its readings are errors that say why.
    noise, noise_port = start_simulator(VORNBAL, ["--model", "balToledo", "--reply-hex", "6e6f697365"])
    # A scale nobody has read yet.
    fresh, fresh_port = start_simulator(VORNBAL, ["--model", "balToledo", "--weight", "2.5"])
    service = None
    work = tempfile.TemporaryDirectory(prefix="vornbal-openapi-")
    try:
        config = os.path.join(work.name, "vornbal.conf")
        with open(config, "w") as f:
            f.write(f"[scale1]\nmodel = balToledo\nport = {port}\n\n"
                    f"[scale2]\nmodel = balToledo\nport = {work.name}/absent\n\n"
                    f"[noise]\nmodel = balToledo\nport = {noise_port}\n\n"
                    f"[fresh]\nmodel = balToledo\nport = {fresh_port}\n\n"
                    f"[service]\nallow_origin = {ORIGIN}\n")
        token = os.path.join(work.name, "token")
        with open(os.open(token, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(TOKEN + "\n")
        service, base = start_service(VORNBAL, ["--config", config, "--token-file", token],
                                      online=("scale1", "noise", "fresh"))
        address = ("127.0.0.1", int(base.rstrip("/").rsplit(":", 1)[1]))

        status, _, served = request(address, "/v1/openapi.json", {})
        with open(DOCUMENT, "rb") as f:
            assert status == 200 and served == f.read(), "the service serves another document"
        doc = Document(json.loads(served))

        # Readings of the scales that have them; "fresh" keeps none until it is read below.
        for name in ("scale1", "noise"):
            assert request(address, f"/v1/scales/{name}/weight?timeout=5000", {})[0] == 200
        called = set()
        # Every operation of every path, for each scale state; "last" first, before a
        # fresh reading gives the scale with none its first.
        ordered = sorted(doc.doc["paths"], key=lambda p: not p.endswith("/last"))
        for path in ordered:
            for name, (state, expected) in SCALES.items():
                if "{id}" not in path and name != "scale1":
                    continue
                leaf = path.rsplit("/", 1)[1]
                target = path.replace("{id}", name) + QUERIES.get(leaf, "")
                want = expected.get(leaf, 426 if leaf == "live" else 200)
                status, headers, body = request(address, target, {})
                assert status == want, f"GET {target} ({state}): {status} {body[:200]!r}, expected {want}"
                doc.check(path, status, headers, body)
                got = request(address, target, {}, "HEAD")
                assert got[0] == status, f"HEAD {target} ({state}): {got[0]}, GET gave {status}"
                assert got[1].get("content-type") == headers.get("content-type"), f"HEAD {target}: {got[1]}"
                doc.check(path, got[0], got[1], got[2], "head")
                preflight = {"Origin": ORIGIN, "Access-Control-Request-Method": "GET", "Authorization": None}
                for origin, want in ((ORIGIN, 204), ("http://evil.example", 403)):
                    got = request(address, target, {**preflight, "Origin": origin}, "OPTIONS")
                    assert got[0] == want, f"OPTIONS {target} from {origin}: {got[0]}"
                    doc.check(path, got[0], got[1], got[2], "options")
                    if want == 204:
                        assert got[1]["access-control-allow-origin"] == ORIGIN, got[1]
                got = request(address, target, {}, "OPTIONS")
                assert got[0] == 405, f"OPTIONS {target} without a preflight: {got[0]}"
                doc.check(path, got[0], got[1], got[2], "options")
                for method in ("POST", "PUT", "DELETE", "PATCH"):
                    got = request(address, target, {}, method)
                    assert got[0] == 405, f"{method} {target}: {got[0]}"
                    doc.check(path, 405, got[1], got[2], method.lower(), doc.resolve(doc.doc["x-other-methods"]))
            called.update((path, m) for m in ("get", "head", "options"))
        for target in ("/v1/nothing", "/v1/scales/scale1/nothing", "/v1/scales/scale1", "/v2/scales"):
            status, headers, body = request(address, target, {})
            assert status == 404, f"GET {target}: {status}"
            doc.check(target, 404, headers, body, "get", doc.resolve(doc.doc["x-unknown-path"]))
        for path, target, extra, expected in CASES:
            status, headers, body = request(address, target, extra)
            assert status == expected, f"{target}: {status} {body[:200]!r}, expected {expected}"
            doc.check(path, status, headers, body)
        scales = json.loads(request(address, "/v1/scales", {})[2])
        assert [s["id"] for s in scales] == ["scale1", "scale2", "noise", "fresh"], "not in the file's order"
        noisy = json.loads(request(address, "/v1/scales/noise/last", {})[2])
        assert (noisy["status"], noisy["weight"], noisy.get("detail")) == ("error", None, "unrecognised reply"), noisy
        path, raw, expected = MALFORMED
        status, headers, body = exchange(address, raw)
        assert status == expected, f"malformed: {status}"
        doc.check(path, status, headers, body)

        for path, target in (("/v1/live", "/v1/live"), ("/v1/scales/{id}/live", "/v1/scales/scale1/live")):
            print(f"{target}: {live_messages(address, doc, path, target)} match")
        documented = {(p, m) for p, item in doc.doc["paths"].items() for m in item if not m.startswith("x-")}
        assert called == documented, f"not called: {documented - called}"
    finally:
        for p in (service, sim, noise, fresh):
            if p:
                p.terminate()
                p.wait(10)
        work.cleanup()
    print(f"{len(documented)} operations, {len(CASES) + 4} more cases: passed, 0 failed")


if __name__ == "__main__":
    main()
