// The scale service's client for web pages: an ES module with no dependencies that a page
// imports from the service itself, from its own origin or from another one the service
// allows (--allow-origin):
//
//   import {readWeight, live} from "http://127.0.0.1:8765/v1/client.js";
//   const reading = await readWeight({scale: "scale1", stable: true, timeout: 3000});
//   const follow = live("scale1", (reading) => ..., (state) => ..., (open) => ...);
//   follow.close();
//
// Every address is taken from where the module came from, so the page names the service once.
// A service with a token serves this module without it (the module holds no secret); the page
// gives the token to each call: readWeight({scale, token}) sends it as "Authorization: Bearer",
// live(scale, onReading, onState, onConnection, {token}) in the address of its WebSocket, which
// a browser cannot give a header.

const service = new URL("/", import.meta.url);

// The first wait before a lost live connection is opened again; each failure doubles it, up to the last.
const FIRST_WAIT_MS = 500;
const LAST_WAIT_MS = 10000;

// What went wrong, as the service said it: the HTTP status and the service's message.  Status 0
// means no answer came: the service is not running, or it refused this page's origin (a
// browser hides that answer from the page).
export class VornError extends Error {
  constructor(status, message) {
    super(message);
    this.name = "VornError";
    this.status = status;
  }
}

// The service's rule for a scale id.  "." and ".." are refused here, before any request:
// a URL resolves them away (encoding cannot help, "%2e" is a dot again), so ".." would
// reach another path, /v1/live among them.
const SCALE_ID = /^[A-Za-z0-9._-]{1,64}$/;

function scalePath(scale) {
  if (typeof scale !== "string" || !SCALE_ID.test(scale) || scale === "." || scale === "..")
    throw new TypeError("not a scale id: " + JSON.stringify(scale) +
                        " (letters, digits, - _ and ., at most 64, not . or ..)");
  return "v1/scales/" + scale + "/";
}

// A fresh reading of `scale`: a promise of the reading record.  `stable` reads until the weight
// is stable; `timeout` is in milliseconds (the service's default when absent).
export async function readWeight({scale, stable = false, timeout, token} = {}) {
  const url = new URL(scalePath(scale) + "weight", service);
  if (stable) url.searchParams.set("stable", "1");
  if (timeout !== undefined) url.searchParams.set("timeout", String(timeout));
  const headers = token ? {Authorization: "Bearer " + token} : {};
  let reply;
  try {
    reply = await fetch(url, {cache: "no-store", headers});
  } catch {
    throw new VornError(0, "no answer from the scale service at " + service.origin);
  }
  const body = await reply.json().catch(() => null);
  if (!reply.ok) throw new VornError(reply.status, body?.error ?? reply.statusText);
  return body;
}

// Follows `scale` (every scale when it is empty or null): `onReading(record)` for each new
// reading, `onState(state)` when a scale goes online or offline and every few seconds, and
// `onConnection(open)` when the connection to the service opens or is lost.  A lost connection
// is opened again by itself until close() is called.
export function live(scale, onReading, onState = () => {}, onConnection = () => {}, {token} = {}) {
  const url = new URL(scale ? scalePath(scale) + "live" : "v1/live", service);
  url.protocol = url.protocol === "https:" ? "wss:" : "ws:";
  if (token) url.searchParams.set("token", token);
  let socket = null;
  let retry = null;
  let wait = FIRST_WAIT_MS;
  let closed = false;

  const open = () => {
    retry = null;
    socket = new WebSocket(url);
    socket.onopen = () => {
      wait = FIRST_WAIT_MS;
      onConnection(true);
    };
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      // Each message names its kind; one this client does not know yet is left alone.
      if (message.type === "reading") onReading(message);
      else if (message.type === "state") onState(message);
    };
    socket.onclose = () => {
      if (closed) return;
      onConnection(false);
      retry = setTimeout(open, wait);
      wait = Math.min(2 * wait, LAST_WAIT_MS);
    };
  };
  open();
  return {
    close() {
      closed = true;
      clearTimeout(retry);
      socket.close();
    },
  };
}
