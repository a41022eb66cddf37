#!/usr/bin/env bash
# Time from process start to the first frame of "Login", headless, for a
# returning player (splash, terms passed, news, login) and straight to Login.
# Usage: bench/startup.sh [path/to/game] [runs]
set -euo pipefail
game="${1:-build/release/apps/game/game}"
runs="${2:-10}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" settings set AceitoTermos text s --data-dir "$data" >/dev/null
flow="$data/flow.txt"
printf 'wait-scene TelaNovidades 20\nwait 2.05\nclick Canvas/BotaoOk\nwait-scene Login 10\nquit\n' > "$flow"
direct="$data/direct.txt"
printf 'wait-scene Login 10\nquit\n' > "$direct"
measure() {
  local script="$1"; shift
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$game" --headless --data-dir "$data" --seed 1 --script "$script" "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median %.1f ms (min %.1f, max %.1f) over %d runs\n", a[int((NR+1)/2)]/1000, a[1]/1000, a[NR]/1000, NR}'
}
echo "start to first frame of Login through splash, terms and news (8 s of game time):"
measure "$flow"
echo "start to first frame of Login with --scene Login:"
measure "$direct" --scene Login
