#!/bin/sh
# Frame times of the free-roam city on a game process among bot players.
#   bench/citybots/city_frames.sh BUILD_DIR PLAYERS headless|window [SECONDS]
# Starts a room server, runs the game from the login screen into a new
# free-roam room (so it is the room's host and parks the vehicles), lets
# PLAYERS - 1 bots (city_bots) join and walk, waits until the game has every
# character, then records SECONDS (default 30) of frames and prints the
# median and 90th percentile of the frame's main-thread CPU time and wall
# time. "window" draws in a window: set DISPLAY (e.g. a virtual one, Xvfb).
set -eu
build=$1
players=$2
mode=$3
seconds=${4:-30}
game=$build/apps/game/game
work=$(mktemp -d /tmp/city-frames.XXXXXX)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

"$build/apps/roomserver/roomserver" --port 0 --bind 127.0.0.1 >"$work/server.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do grep -q "^listening on" "$work/server.log" && break; sleep 0.1; done
port=$(head -n 1 "$work/server.log" | sed 's/.*://')

for kv in "TelaNota text s" "AceitoTermos text s" "NomePlayer text Medido"; do
  # shellcheck disable=SC2086
  "$game" settings set $kv --data-dir "$work/data" >/dev/null
done
cat >"$work/script.txt" <<EOF
wait-scene Login 30
click Modelos/Modelo1
wait-scene MainMenu 60
wait 2
click name:BotaoCriarSala
frames 2
click name:BotaoCriar
wait-scene Level02 60
wait-count tag:Player $players 300
wait 5
wait $seconds
quit
EOF
flags="--real-time"
[ "$mode" = headless ] && flags="--headless --real-time"
[ "$mode" = window ] && flags=""
# shellcheck disable=SC2086
"$game" $flags --seed 3 --data-dir "$work/data" --scene Login --server "127.0.0.1:$port" \
  --script "$work/script.txt" --frame-times "$work/frames.txt" >"$work/game.log" 2>&1 &
gamepid=$!
for _ in $(seq 600); do grep -q "loads Level02" "$work/server.log" && break; sleep 0.1; done
"$build/bench/citybots/city_bots" --server "127.0.0.1:$port" --bots $((players - 1)) --seconds 0 >"$work/bots.log" 2>&1 &
botspid=$!
pids="$botspid $pids"
status=0
wait "$gamepid" || status=$?
kill -INT "$botspid" 2>/dev/null || true
wait "$botspid" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
  echo "the game failed ($status); see $work/game.log" >&2
  exit 1
fi
cat "$work/bots.log"
# The last SECONDS of the city's frames.
stats() {
  sort -n | awk -v what="$1" '{ v[NR] = $1 } END {
    printf "  %s: median %.2f ms, p90 %.2f ms (%d frames)\n", what, v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.5)], NR }'
}
end=$(awk '$2 == "Level02" { t = $1 } END { print t }' "$work/frames.txt")
awk -v end="$end" -v s="$seconds" '$2 == "Level02" && $1 > end - s { print $3 }' "$work/frames.txt" >"$work/cpu.txt"
awk -v end="$end" -v s="$seconds" '$2 == "Level02" && $1 > end - s { print $4 }' "$work/frames.txt" >"$work/wall.txt"
echo "city_frames: $players players, $mode, last $seconds s of Level02 (files in $work)"
stats "CPU time of a frame (main thread)" <"$work/cpu.txt"
stats "wall time of a frame" <"$work/wall.txt"
