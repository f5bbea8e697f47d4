#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each of them for SECONDS, starting from the seeds in tests/fuzz/corpus:
#   tools/fuzz.sh SECONDS
# FUZZ_JOBS=N runs N targets at a time (default 1). What the fuzzers learn stays in
# build-fuzz/corpus; a crash leaves its input in build-fuzz/artifacts and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS}
jobs=${FUZZ_JOBS:-1}

source tools/build-env.sh
VANTIX_PACKAGES=(build-essential cmake ccache clang libclang-rt-14-dev)
vantix_install_packages
vantix_configure build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTIX_FUZZ=ON -DVANTIX_BUILD_UI=OFF -DBUILD_TESTING=OFF -DVANTIX_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz --parallel "$(nproc)" >/dev/null

targets=(fuzz_decode_frame fuzz_load_log fuzz_settings fuzz_names fuzz_limits fuzz_follow)
mkdir -p build-fuzz/artifacts build-fuzz/logs
run_target() {
  local target=$1 corpus=build-fuzz/corpus/$1
  mkdir -p "$corpus"
  if build-fuzz/tests/fuzz/"$target" "$corpus" "tests/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix=build-fuzz/artifacts/"$target"- >build-fuzz/logs/"$target".log 2>&1; then
    echo "$target: clean ($(grep -o 'Done [0-9]* runs in [0-9]* second' \
      build-fuzz/logs/"$target".log | tail -n 1)s)"
  else
    echo "$target: FAILED, see build-fuzz/logs/$target.log"
    return 1
  fi
}

failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" & pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
