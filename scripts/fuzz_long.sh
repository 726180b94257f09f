#!/usr/bin/env bash
# The long fuzz runs that grow the kept corpus: one target at a time and niced (the machine is
# shared), FUZZ_SECONDS each (600 unless set), FUZZ_TARGETS to pick some (in order). New inputs
# that add coverage are merged into fuzz/corpus/<target>/; findings stay in build-fuzz/long/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
# A hang is an input that takes over a second; an out-of-memory one needs over 512 MiB. The
# targets' standard output (the game's log lines) is closed.
limits=(-timeout=1 -rss_limit_mb=512 -malloc_limit_mb=512 -close_fd_mask=1)
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp

targets=${FUZZ_TARGETS:-$(ls fuzz/corpus)}
for name in $targets; do
  # Each target is built right before its run, so the first run starts as early as it can.
  CC=clang CXX=clang++ TARGET=fuzz_$name scripts/build.sh build-fuzz -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF
  fuzzer=build-fuzz/fuzz/fuzz_$name
  # fuzz/<target>.options: that target's own libFuzzer flags, one a line.
  options=()
  [[ -f fuzz/$name.options ]] && mapfile -t options < "fuzz/$name.options"
  work=$PWD/build-fuzz/long/$name
  rm -rf "$work"
  mkdir -p "$work/grown" "$work/findings" "$work/slow_under_load"
  cp -r "fuzz/corpus/$name/." "$work/grown/"
  spent=0 runs=0 features=? part=0 status=0
  while (( spent < seconds )); do
    part=$((part + 1))
    log=$work/run$part.log
    started=$(date +%s)
    status=0
    nice -n 15 "$fuzzer" "${limits[@]}" "${options[@]}" -max_total_time=$((seconds - spent)) -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/grown" > "$log" 2>&1 || status=$?
    spent=$((spent + $(date +%s) - started))
    runs=$((runs + $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)))
    features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo "$features")
    [[ $status == 0 ]] && break
    # A niced run on a busy machine can overrun the second on an ordinary input: a timeout
    # counts only when the input is also slow when run alone, at normal priority.
    for slow in "$work"/findings/timeout-*; do
      [[ -e $slow ]] || continue
      if "$fuzzer" "${limits[@]}" "${options[@]}" "$slow" > /dev/null 2>&1; then mv "$slow" "$work/slow_under_load/"; fi
    done
    # A real finding ends the run: it has to be mended before fuzzing on makes sense. So does
    # a fuzzer that stopped without leaving any input behind: it cannot run at all.
    [[ -z $(ls "$work/findings") ]] || break
    grep -q 'Test unit written to' "$log" || break
  done
  before=$(ls "fuzz/corpus/$name" | wc -l)
  nice -n 15 "$fuzzer" "${limits[@]}" "${options[@]}" -merge=1 "fuzz/corpus/$name" "$work/grown" > "$work/merge.log" 2>&1
  findings=$(ls "$work/findings" | tr '\n' ' ')
  echo "$name: ${spent}s, exit $status, runs $runs, features $features, corpus $before -> $(ls "fuzz/corpus/$name" | wc -l), findings: ${findings:-none}, slow only under load: $(ls "$work/slow_under_load" | wc -l)"
done
