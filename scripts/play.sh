#!/usr/bin/env bash
# Builds the game (release) and starts it. Extra arguments go to the game,
# e.g. ./scripts/play.sh --lang en   or   ./scripts/play.sh --headless --max-seconds 10
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCITY_TESTS=OFF -DCITY_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target game
exec "$root/build/release/apps/game/game" "$@"
