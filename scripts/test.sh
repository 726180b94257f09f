#!/usr/bin/env bash
# Builds the game and its Debian package and runs every test: the layering check, the whole suite
# under a virtual X server (the end-to-end tests install that package), the game tests again in
# shuffled order, the unit tests again with AddressSanitizer and UBSan, a minute of the soak
# (SOAK_SECONDS) with them, the thread tests with ThreadSanitizer, the Windows builds' tests
# under Wine (scripts/test_windows.sh), and a short run of every fuzz target. test.sh fuzz runs
# the fuzz stage alone, test.sh windows the Windows stage alone.
set -euo pipefail
cd "$(dirname "$0")/.."
export ALSOFT_DRIVERS=null
fuzz_seconds=${FUZZ_SECONDS:-10}
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
failed=()

stage() { echo; echo "=== $*"; }

# A test that hangs fails after 15 minutes instead of holding up the whole run.
run_ctest() {  # run_ctest DIR [ctest options...]
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure --timeout 900 "$@"
}

fuzz_stage() {
  stage "fuzz targets, ${fuzz_seconds}s each (clang, libFuzzer)"
  CC=clang CXX=clang++ TARGET=fuzz_targets scripts/build.sh build-fuzz -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF
  for f in build-fuzz/fuzz/fuzz_*; do
    name=${f##*/fuzz_}
    corpus=$(mktemp -d)
    cp -r "fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    log=$(mktemp)
    options=()
    [[ -f fuzz/$name.options ]] && mapfile -t options < "fuzz/$name.options"
    if "$f" "${options[@]}" -max_total_time="$fuzz_seconds" -close_fd_mask=1 -print_final_stats=1 "$corpus" > "$log" 2>&1; then
      echo "--- $name: $(grep -c . "$corpus"/* 2>/dev/null | wc -l) corpus inputs, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') runs"
    else
      echo "--- $name FAILED"
      tail -n 40 "$log"
      failed+=("fuzz $name")
    fi
    rm -rf "$corpus" "$log"
  done
}

# The Windows stage may take at most 35 minutes, so a hung Wine fails the run instead of carrying
# it past CI's time. A test case that fails under Wine is run once more (scripts/test_windows.sh):
# under load Wine now and then fails to start a program.
windows_stage() {
  stage "the Windows builds under Wine"
  local started=$SECONDS
  if ! timeout --kill-after=30 2100 scripts/test_windows.sh; then
    failed+=("windows")
    for dir in build-win64 build-win32; do WINEPREFIX=$PWD/$dir/wine wineserver -k 2> /dev/null || true; done
  fi
  echo "the Windows stage took $((SECONDS - started)) s"
}

if [[ "${1:-}" == fuzz ]]; then
  fuzz_stage
elif [[ "${1:-}" == windows ]]; then
  windows_stage
else
  stage "layering check"
  scripts/check_layers.sh || failed+=("layering")

  stage "build and run every test"
  scripts/build.sh build
  # The end-to-end test installs the game from this package, so it must be the one just built.
  cmake --build build --target package > /dev/null || failed+=("package")
  run_ctest build || failed+=("tests")

  stage "game tests in shuffled order"
  GTEST_SHUFFLE=1 run_ctest build -R '^game_' || failed+=("shuffled game tests")

  stage "unit tests with AddressSanitizer and UBSan"
  TARGET=unit_tests scripts/build.sh build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan -L unit || failed+=("sanitizer tests")

  stage "soak: autoplayed games with the sanitizers for ${SOAK_SECONDS:-60}s"
  TOLVANE_BUILD_DIR=$PWD/build-asan XDG_DATA_HOME=$PWD/build-asan/test-data-home ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 build-asan/tests/game/game_soak "${SOAK_SECONDS:-60}" || failed+=("soak")

  if grep -rqs 'LABELS.*threads' tests; then
    stage "thread tests with ThreadSanitizer"
    TARGET=thread_tests scripts/build.sh build-tsan -DTOLVANE_TSAN=ON -DTOLVANE_BENCH=OFF
    run_ctest build-tsan -L threads || failed+=("thread sanitizer tests")
  fi

  windows_stage

  fuzz_stage
fi

echo
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test stages passed."
