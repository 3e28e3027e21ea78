#!/bin/sh
# Pacing benchmark: runs the real game (release build, playing: the script starts a
# game from the title) and a bare SDL2 loop paced the same way side by side under
# Xvfb, and prints for each the frames per second, the median, 99th percentile and
# standard deviation of the intervals between presents, and the share of one core
# it used over the same stretch of time.
#
#   bench/pacing.sh [SECONDS [BUILD_DIR]]      (default: 20 build)
#
# The present times come from a small library preloaded into both programs
# (bench/pacing/present_log.cpp); the game has no hook of its own for it. CPU time
# is read from /proc/<pid>/stat. Installs xvfb, xdotool and python3 when missing.
# KEEP=1 keeps the raw present times (the directory is named at the end).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build="${2:-build}"

scripts/setup-deps
missing=""
for p in xvfb xdotool python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTUNE_SANITIZE=OFF -DKESTUNE_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target kestune kestune-bare-loop kestune-present-log >/dev/null
root="$(pwd)"
log_lib="$root/$build/libkestune-present-log.so"

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
bare_pid=""
cleanup() {
    for pid in $game_pid $bare_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
    [ -n "${KEEP:-}" ] || rm -rf "$work"; [ -z "${KEEP:-}" ] || echo "kept $work"
}
trap cleanup EXIT INT TERM

# A free display number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.err" 2>&1 &
xvfb_pid=$!
tries=0
until [ -e "/tmp/.X11-unix/X$n" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.err" >&2; exit 1; }
    sleep 0.05
done
export DISPLAY=":$n"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

cd "$root/$build/run"
LD_PRELOAD="$log_lib" KESTUNE_PRESENT_LOG="$work/bare.times" "../kestune-bare-loop" 2>"$work/bare.err" &
bare_pid=$!
LD_PRELOAD="$log_lib" KESTUNE_PRESENT_LOG="$work/game.times" ../kestune 2>"$work/game.err" &
game_pid=$!
cd "$root"

# Give the game the keyboard and start a game from the title (jump held briefly).
sleep 2
xdotool search --sync --name '^Kestune$' windowfocus --sync >/dev/null 2>&1 || true
xdotool keydown z sleep 0.15 keyup z

python3 - "$seconds" "$game_pid" "$bare_pid" "$work/game.times" "$work/bare.times" <<'PY'
import os, signal, statistics, sys, time

seconds = float(sys.argv[1])
pids = {"game": int(sys.argv[2]), "bare loop": int(sys.argv[3])}
logs = {"game": sys.argv[4], "bare loop": sys.argv[5]}
tick = os.sysconf("SC_CLK_TCK")

def cpu(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime

time.sleep(1.0)  # past the start of the game
t0, c0 = time.monotonic(), {k: cpu(p) for k, p in pids.items()}
time.sleep(seconds)
t1, c1 = time.monotonic(), {k: cpu(p) for k, p in pids.items()}
for pid in pids.values():
    os.kill(pid, signal.SIGTERM)  # SDL turns it into a close of the window
deadline = time.monotonic() + 10
while any(os.path.exists(f"/proc/{p}") and open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()[0] != "Z"
          for p in pids.values()) and time.monotonic() < deadline:
    time.sleep(0.05)
time.sleep(0.2)

def summary(times, cpu_share):
    ms = sorted((b - a) * 1000 for a, b in zip(times, times[1:]))
    return {
        "fps": (len(times) - 1) / (times[-1] - times[0]),
        "median": statistics.median(ms),
        "p99": ms[min(len(ms) - 1, int(0.99 * len(ms)))],
        "sd": statistics.pstdev(ms),
        "over20": 100.0 * sum(1 for x in ms if x > 20) / len(ms),
        "cpu": cpu_share,
    }

# Intervals between the calls of SDL_RenderPresent (when the pacing hands a frame
# over) and between their returns (when the display stack has taken it).
called, returned = {}, {}
for name in pids:
    try:
        pairs = [tuple(map(float, line.split())) for line in open(logs[name])]
    except OSError:
        sys.exit(f"{name}: no present times (did it start?)")
    pairs = [p for p in pairs if t0 <= p[0] <= t1]
    if len(pairs) < 3:
        sys.exit(f"{name}: only {len(pairs)} presents in the measured stretch")
    share = 100.0 * (c1[name] - c0[name]) / (t1 - t0)
    called[name] = summary([p[0] for p in pairs], share)
    returned[name] = summary([p[1] for p in pairs], share)

print(f"{seconds:g} s under Xvfb, side by side; intervals between presents")
print(f"{'':24} {'fps':>7} {'median':>9} {'p99':>9} {'std dev':>9} {'>20 ms':>7} {'CPU':>7}")
for label, rows in (("called", called), ("returned", returned)):
    for name, r in rows.items():
        print(f"{name + ', ' + label:24} {r['fps']:7.2f} {r['median']:7.2f}ms {r['p99']:7.2f}ms"
              f" {r['sd']:7.2f}ms {r['over20']:6.1f}% {r['cpu']:6.1f}%")
g, b = called["game"], called["bare loop"]
checks = [
    ("game at 60.0 fps within 0.5%", abs(g["fps"] - 60.0) <= 0.3),
    ("game p99 interval <= 18 ms (presents called)", g["p99"] <= 18.0),
    ("game p99 interval <= 18 ms (presents returned)", returned["game"]["p99"] <= 18.0),
    ("game CPU <= 1.5 x the bare loop's", g["cpu"] <= 1.5 * b["cpu"]),
]
for what, ok in checks:
    print(f"{'met   ' if ok else 'missed'} {what}")
PY
