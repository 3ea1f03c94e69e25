#!/usr/bin/env bash
# Bounded fuzzing: builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs each target
# for FUZZ_SECONDS (default 180), starting from its committed seeds and regressions and from
# what earlier runs here found (build-fuzz/runs/<target>/corpus). Prints per target the run
# time, the executions and the findings, which stay in build-fuzz/runs/<target>/findings/.
# A target's fuzz/<target>.dict, when there is one, gives libFuzzer the words of its format.
# Exits with 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-180}
# target:max_len — room for the largest seeds and a few times more.
targets=(albedo_decoder:65536 elevation_reader:8192 elevation_converter:8192 plate_reader:65536 sky_time:256)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch=/dev/shm
[ -d "$scratch" ] || scratch=${TMPDIR:-/tmp}

report=()
found=0
for entry in "${targets[@]}"; do
  name=${entry%%:*}
  run=build-fuzz/runs/$name
  rm -rf "$run/findings"
  mkdir -p "$run/corpus" "$run/findings"
  echo "fuzzing $name for ${seconds} s (log: $run/log)"
  start=$SECONDS
  dictionary=()
  [ -f "fuzz/$name.dict" ] && dictionary=(-dict="fuzz/$name.dict")
  status=0
  # Leaks inside system libraries are suppressed; their suppressions match only full stacks.
  unwind=
  [ "$name" = plate_reader ] && unwind=fast_unwind_on_malloc=0
  LSAN_OPTIONS=suppressions=tests/sanitizers/lsan.supp ASAN_OPTIONS=$unwind \
  "build-fuzz/fuzz/$name-fuzzer" "${dictionary[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${entry##*:}" -print_final_stats=1 -artifact_prefix="$run/findings/" \
    "$run/corpus" "fuzz/corpus/$name" "fuzz/regressions/$name" >"$run/log" 2>&1 &
  pid=$!
  wait $pid || status=$?
  rm -rf "$scratch"/tavrin-fuzz-"$pid"-*  # left behind when a run ends in a crash
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  findings=$(find "$run/findings" -type f | wc -l)
  if [ "$findings" -gt 0 ] || [ "$status" -ne 0 ]; then
    found=1
    summary=$(grep -m1 -E '^SUMMARY|ERROR: libFuzzer' "$run/log" || echo "exit status $status")
    report+=("$(printf '%-20s %5d s %12s runs  %d finding(s): %s' "$name" $((SECONDS - start)) \
      "${executions:-?}" "$findings" "$summary")")
  else
    report+=("$(printf '%-20s %5d s %12s runs  no findings' "$name" $((SECONDS - start)) \
      "${executions:-?}")")
  fi
done

echo
printf '%s\n' "${report[@]}"
if [ "$found" -ne 0 ]; then
  echo "Findings are in build-fuzz/runs/<target>/findings/; once fixed, commit each as a" \
       "regression case in fuzz/regressions/<target>/." >&2
  exit 1
fi
