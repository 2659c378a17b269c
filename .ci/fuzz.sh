#!/usr/bin/env bash
# Fuzzes each libFuzzer target for a bounded time (FUZZ_SECONDS, 20 by default), starting from its
# saved corpus, with AddressSanitizer and UndefinedBehaviorSanitizer. New inputs go to a scratch
# folder, so the saved corpus changes only when someone merges them in on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMELLORK_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  cmake --build "$build" -j "$(nproc)" --target "fuzz_$name" >/dev/null
  mkdir -p "$scratch/$name"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$build/$name-" \
      "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz_$name failed; the input is in $build/$name-*" >&2
    exit 1
  fi
  echo "fuzz_$name: $(grep -E '^Done' "$scratch/$name.log"), $(ls "$scratch/$name" | wc -l) new inputs"
done
