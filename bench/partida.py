#!/usr/bin/python3
"""Start-up of the vornbal commands, timed side by side with the smallest Qt program.

    /usr/bin/python3 bench/partida.py build/release [BEFORE_BUILD] [ROUNDS=40]

Each build folder holds `vornbal` (and, for the yardstick, bench/vornbal_minimo: the
first folder's is used).  Every round runs, interleaved, the smallest program and each
command of each build, so that a machine whose speed drifts (other builds running)
moves both sides alike; a command's cost is the median over the rounds of its time
minus the smallest program's time in the same round (and the median of the ratios of
the two).  `read` asks a simulated Toledo (`vornbal simulate` on a pseudo-terminal)
once, and its cost leaves out the protocol's own wait: the `elapsed_ms` its JSON
record reports.  It runs on the processors it was started on, and so does every
program it starts: run it under `taskset -c A,B` (a free pair) for a two-core machine.

Libraries: the shared objects the dynamic loader initialised in the process's final
image (after `vornbal serve` has handed over, the service program's), read from
LD_DEBUG=libs, so that a library opened while running counts too.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

REPLY_HEX = "0220303031323530203030303030303030303030300d"  # Toledo, 1.250 kg stable


def commands(port):
    return [
        ("--version", ["--version"]),
        ("models", ["models"]),
        ("interpret", ["interpret", "--model", "balToledo", REPLY_HEX]),
        ("ports", ["ports"]),
        ("read", ["read", "--model", "balToledo", "--port", port, "--json"]),
        ("serve --help", ["serve", "--help"]),
    ]


def run(argv, env=None):
    """Wall milliseconds of one run, and its standard output."""
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=False)
    return (time.perf_counter() - start) * 1000.0, done.stdout


def cost(name, argv):
    """A run's start-up milliseconds: the wall time less, for read, the protocol's wait."""
    ms, out = run(argv)
    if name == "read":
        record = json.loads(out.splitlines()[-1])
        if record.get("status") != "stable":
            sys.exit(f"partida: read did not read the simulated scale: {out!r}")
        ms -= record["elapsed_ms"]
    return ms


def libraries(argv):
    """What the loader initialised in the last image of the process (exec starts a new one)."""
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, LD_DEBUG="libs", LD_DEBUG_OUTPUT=os.path.join(folder, "ld"))
        run(argv, env)
        images = []
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "calling init:" not in line:
                        continue
                    path = line.split("calling init:", 1)[1].strip()
                    if "/ld-linux" in path:
                        images.append(set())
                    images[-1].add(path)
        last = images[-1]
    marks = [mark for mark, part in (("cups", "libcups"), ("Network", "Qt6Network"), ("mosquitto", "mosquitto"))
             if any(part in path for path in last)]
    return len(last), marks


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    labels = [b for b in sys.argv[1:3] if not b.isdigit()]
    builds = [os.path.abspath(b) for b in labels]
    rounds = int(sys.argv[-1]) if sys.argv[-1].isdigit() else 40
    minimal = [os.path.join(builds[0], "bench", "vornbal_minimo")]

    sim = subprocess.Popen([os.path.join(builds[0], "vornbal"), "simulate", "--model", "balToledo", "--weight",
                            "1.25"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = sim.stdout.readline().strip()
        table = commands(port)
        times = {("minimal", None): []}
        extra = {(name, b): [] for name, _ in table for b in builds}
        ratio = {(name, b): [] for name, _ in table for b in builds}
        for name, _ in table:
            for b in builds:
                times[(name, b)] = []
        for r in range(rounds + 1):  # the first round warms the caches and is dropped
            base = cost("minimal", minimal)
            for i, (name, args) in enumerate(table):
                order = builds if (r + i) % 2 == 0 else builds[::-1]
                for b in order:
                    ms = cost(name, [os.path.join(b, "vornbal"), *args])
                    if r:
                        times[(name, b)].append(ms)
                        extra[(name, b)].append(ms - base)
                        ratio[(name, b)].append(ms / base)
            if r:
                times[("minimal", None)].append(base)
        libs = {(name, b): libraries([os.path.join(b, "vornbal"), *args]) for name, args in table for b in builds}
        libs[("minimal", None)] = libraries(minimal)
    finally:
        sim.terminate()
        sim.wait()

    med = statistics.median
    head = "| command |"
    rule = "|---|"
    for label in labels:
        head += f" {label} ms | minus smallest | x smallest | libraries |"
        rule += "---|---|---|---|"
    print(f"smallest QCoreApplication program: {med(times[('minimal', None)]):.1f} ms (median of {rounds}), "
          f"{libs[('minimal', None)][0]} libraries")
    print(head)
    print(rule)
    for name, args in table:
        row = f"| `vornbal {name}` |"
        for b in builds:
            count, marks = libs[(name, b)]
            row += (f" {med(times[(name, b)]):.1f} | {med(extra[(name, b)]):+.1f} | {med(ratio[(name, b)]):.2f} |"
                    f" {count}{' (' + ', '.join(marks) + ')' if marks else ''} |")
        print(row)


if __name__ == "__main__":
    main()
