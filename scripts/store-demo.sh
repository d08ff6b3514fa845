#!/usr/bin/env bash
# A store on one machine: the store's Mosquitto broker on loopback, N simulated
# scales, the scale service publishing them to that broker, and a "headquarters"
# broker that receives the store's topics over a Mosquitto bridge.  What arrives at
# headquarters is shown as it comes (mosquitto_sub); halfway through, the first
# scale is unplugged so its offline flag can be seen travelling too.
#   bash scripts/store-demo.sh              # 4 scales, one service for all, 12 s
#   bash scripts/store-demo.sh 8 30         # 8 scales, 30 s
#   LANES=1 bash scripts/store-demo.sh 4    # one service per lane
# Ends with a check at headquarters: every scale has a retained state (exit 0), the
# unplugged one says offline; exit 1 otherwise.  Everything it starts it stops.
set -euo pipefail
cd "$(dirname "$0")/.."
N="${1:-4}"
RUN_S="${2:-12}"
LANES="${LANES:-0}"
BIN="${VORNBAL:-build/dev/vornbal}"
STORE=store1

if [ ! -x "$BIN" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target vornbal
fi
MOSQUITTO=$(command -v mosquitto || echo /usr/sbin/mosquitto)
for tool in "$MOSQUITTO" mosquitto_sub; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The first port from $1 on that nothing on loopback answers.
free_port() {
  local p=$1
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}
wait_port() {
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done
  echo "nothing answers on port $1"; exit 1
}
# Starts "$@" in the background, its output in $work/<name>.out and .err.
start() {
  local name=$1; shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
}

hq_port=$(free_port 18830)
store_port=$(free_port $((hq_port + 1)))
me=$(id -un)

# Headquarters: a broker that only receives.
cat >"$work/hq.conf" <<EOF
listener $hq_port 127.0.0.1
allow_anonymous true
persistence false
user $me
EOF
# The store's broker; its bridge forwards everything under vornbal/ to headquarters,
# at QoS 1, and queues it while headquarters cannot be reached.
cat >"$work/store.conf" <<EOF
listener $store_port 127.0.0.1
allow_anonymous true
persistence false
user $me
connection headquarters
address 127.0.0.1:$hq_port
topic vornbal/# out 1
remote_clientid $STORE-bridge
cleansession false
notifications false
EOF
start hq "$MOSQUITTO" -c "$work/hq.conf"
wait_port "$hq_port"
start store "$MOSQUITTO" -c "$work/store.conf"
wait_port "$store_port"
echo "headquarters broker: 127.0.0.1:$hq_port    store broker: 127.0.0.1:$store_port (bridged)"

# What headquarters receives, as it comes.
mosquitto_sub -h 127.0.0.1 -p "$hq_port" -t 'vornbal/#' -v >"$work/hq-view.out" 2>&1 &
pids+=($!)
tail -f "$work/hq-view.out" | sed -u 's/^/HQ  /' &
pids+=($!)

# N scales: Toledo scales on loopback TCP, each a few unstable readings before its
# weight settles.
sims=()
for i in $(seq "$N"); do
  weight=$(awk "BEGIN { printf \"%.3f\", 0.250 * $i + 0.125 }")
  start "sim$i" "$BIN" simulate --model balToledo --weight "$weight" --unstable 4 --port TCP:127.0.0.1:0
  sims+=("${pids[-1]}")
done
ports=()
for i in $(seq "$N"); do
  for _ in $(seq 100); do [ -s "$work/sim$i.out" ] && break; sleep 0.1; done
  ports+=("$(head -n1 "$work/sim$i.out")")
done

serves=()
if [ "$LANES" = 1 ]; then
  # One service per lane, each with its own service id and HTTP port.
  for i in $(seq "$N"); do
    serves+=("serve$i")
    start "serve$i" "$BIN" serve --model balToledo --port "${ports[$((i - 1))]}" --mode poll --interval 300 \
      --id scale --listen 127.0.0.1:0 \
      --mqtt "mqtt://127.0.0.1:$store_port" --service-id "$STORE-lane$i"
  done
  scale_topic() { echo "vornbal/$STORE-lane$1/scale"; }
else
  # One service for the whole store, configured by a file.
  {
    echo "[mqtt]"
    echo "url = mqtt://127.0.0.1:$store_port"
    echo "service_id = $STORE"
    for i in $(seq "$N"); do
      echo
      echo "[lane$i]"
      echo "model = balToledo"
      echo "port = ${ports[$((i - 1))]}"
      echo "mode = poll"
      echo "interval = 300"
    done
  } >"$work/store.ini"
  serves+=(serve)
  start serve "$BIN" serve --config "$work/store.ini" --listen 127.0.0.1:0
  scale_topic() { echo "vornbal/$STORE/lane$1"; }
fi

# Each service names where its page and API are once it listens.  By name: a glob
# taken now may run before a service just started has made its file.
for name in "${serves[@]}"; do
  for _ in $(seq 100); do grep -qs serving "$work/$name.err" && break; sleep 0.1; done
done
cat "$work"/serve*.err

# Waits, a minute at most, until headquarters holds a retained state of every scale
# and the first scale's says "status":"$1" (the last look is left in $retained).
hq_holds() {
  local deadline=$((SECONDS + 60)) first
  while :; do
    retained=$(mosquitto_sub -h 127.0.0.1 -p "$hq_port" -t 'vornbal/+/+/state' --retained-only -v \
      -C "$N" -W 5 2>/dev/null || true)
    first=$(grep "^$(scale_topic 1)/state " <<<"$retained" || true)
    if [ "$(grep -c '"status"' <<<"$retained" || true)" -eq "$N" ] && grep -q "\"status\":\"$1\"" <<<"$first"; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
failed() {
  echo "--- headquarters holds: $retained"
  echo "store demo FAILED: $1"
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "== $(basename "$f")"; cat "$f"; }; done
  exit 1
}

# The check: headquarters holds every scale's state, the first one settled; once the
# first scale is unplugged, its state there says offline.  RUN_S only paces the show.
hq_holds stable || failed "not every scale's state reached headquarters"
sleep $((RUN_S / 2))
echo "--- unplugging the first scale"
kill "${sims[0]}"
hq_holds offline || failed "the unplugged scale is not offline at headquarters"
sleep $((RUN_S - RUN_S / 2))
echo "--- headquarters holds $N of $N scale states"
echo "store demo passed"
