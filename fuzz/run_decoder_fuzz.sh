#!/usr/bin/env bash
# Builds the message-decoder fuzzer with clang (libFuzzer + ASan + UBSan) in its
# own folder and runs it for a bounded number of inputs, from a seed corpus of
# valid messages. Usage: run_decoder_fuzz.sh CLANGXX WORKDIR [RUNS]
set -euo pipefail
clang="$1"
work="$2"
runs="${3:-500000}"
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$work/corpus"
sources=(
  "$root/fuzz/decoder_fuzzer.cpp"
  "$root/net/protocol/wire.cpp" "$root/net/protocol/value_codec.cpp" "$root/net/protocol/messages.cpp"
  "$root/engine/core/value.cpp"
)
for f in "$root"/engine/math/*.cpp; do sources+=("$f"); done
bin="$work/decoder_fuzzer"
# Rebuild only when a source is newer than the binary.
rebuild=1
if [[ -x "$bin" ]]; then
  rebuild=0
  for s in "${sources[@]}" "$root"/net/protocol/*.h "$root"/engine/core/value.h; do
    [[ "$s" -nt "$bin" ]] && rebuild=1
  done
fi
if [[ $rebuild -eq 1 ]]; then
  "$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${sources[@]}" -o "$bin"
fi
# Seeds: a few well-formed messages (a length prefix, a type, fields).
printf '\x01\x00\x00\x00\x03' > "$work/corpus/seed-joinlobby"
printf '\x0d\x00\x00\x00\x01\x43\x49\x54\x59\x01\x00\x01\x00\x00\x00\x61' > "$work/corpus/seed-hello-cut"
printf '\x12\x00\x00\x00\x13\x07\x00\x00\x00\x01\x00\x00\x00\x4d\x00\x01\x00\x00\x00\x07' > "$work/corpus/seed-rpc"
"$bin" -runs="$runs" -max_total_time=20 -max_len=4096 -print_final_stats=1 "$work/corpus" 2>&1 | tail -n 12
