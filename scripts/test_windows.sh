#!/usr/bin/env bash
# The Windows stage of the tests (scripts/test.sh runs it after the Linux build): cross-builds
# both architectures with their tests and zips, then under Wine on a virtual X server runs the
# unit and headless game tests of each, compares ten autoplayed seeds of the Linux build and both
# Windows builds, watches replays recorded by the Linux build on both Windows builds and the other
# way round, plays each zip end to end, and lets the call-home build reach a server on
# 127.0.0.1. Every run starts from fresh Wine prefixes inside the build folders.
# TOLVANE_LINUX_BUILD names the Linux build folder (build/ when not set).
set -uo pipefail
cd "$(dirname "$0")/.."
linux_build=${TOLVANE_LINUX_BUILD:-build}
started=$SECONDS
failed=()
step() { echo; echo "--- $* ($((SECONDS - started)) s)"; }
under_x() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
wine_in() { local dir=$1; shift; scripts/wine_run.sh "$PWD/$dir/wine" "$PWD/$dir" "$@"; }

step "cross-building both architectures, their tests and zips"
TARGET=window_shot scripts/build.sh "$linux_build"
cmake --build "$linux_build" --parallel "$(nproc)" --target game_determinism_run game_replay_run callhome_test data
scripts/windows.sh || { echo "FAILED: the Windows zips"; exit 1; }
for dir in build-win64 build-win32; do
  cmake --build "$dir" --parallel "$(nproc)" || { echo "FAILED: building $dir"; exit 1; }
  rm -rf "$dir/wine" "$dir/wine.lock"
done
ls -l build/windows/*.zip

for dir in build-win64 build-win32; do
  step "unit and headless game tests under Wine: $dir"
  # The first test makes the prefix; a running server keeps later starts quick.
  wine_in "$dir" cmd /c exit 0 > /dev/null 2>&1
  WINEPREFIX=$PWD/$dir/wine wineserver -p 60
  # A case that fails is run once more, and both runs show in the log: under load Wine now and
  # then fails to start a program, or a process that passed faults in OpenAL32.dll's clean-up
  # at exit.
  under_x ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300 --repeat until-pass:2 ||
    failed+=("tests in $dir")
done

step "determinism: ten autoplayed seeds on Linux, win64 and win32"
# The engine's own messages share standard output; the figures are the lines that start "seed".
"$linux_build/tests/game/game_determinism_run" | grep '^seed ' > "$linux_build/determinism.txt"
for dir in build-win64 build-win32; do
  wine_in "$dir" "$dir/tests/game/game_determinism_run.exe" | tr -d '\r' | grep '^seed ' > "$dir/determinism.txt"
done
printf '%-6s %-8s %-6s %-18s %-18s %-18s\n' seed score level "checksum linux" "checksum win64" "checksum win32"
paste -d' ' "$linux_build/determinism.txt" build-win64/determinism.txt build-win32/determinism.txt |
  awk '{printf "%-6s %-8s %-6s %-18s %-18s %-18s\n", $2, $4, $6, $10, $20, $30}'
if [[ -s $linux_build/determinism.txt ]] && cmp -s "$linux_build/determinism.txt" build-win64/determinism.txt &&
    cmp -s "$linux_build/determinism.txt" build-win32/determinism.txt; then
  echo "all three builds play the same games"
else
  echo "the builds differ:"
  diff "$linux_build/determinism.txt" build-win64/determinism.txt
  diff "$linux_build/determinism.txt" build-win32/determinism.txt
  failed+=("determinism")
fi

step "replays: recorded on Linux and watched on win64 and win32, recorded on win64 and watched on Linux"
# Each watched file must replay to its end with every level's recorded sum equal.
watch_replays() {  # watch_replays WHO FOLDER COMMAND...
  local who=$1 folder=$2; shift 2
  local lines
  lines=$("$@" watch "$folder" | tr -d '\r' | grep '^watched ')
  sed "s/^/$who: /" <<< "$lines"
  [[ $(grep -c ' equal$' <<< "$lines") -eq 6 ]] || failed+=("replays from $folder watched on $who")
}
rm -rf "$linux_build/replays-linux" build-win64/replays-win64
mkdir -p "$linux_build/replays-linux" build-win64/replays-win64
"$linux_build/tests/game/game_replay_run" record "$linux_build/replays-linux" | grep '^recorded '
for dir in build-win64 build-win32; do
  watch_replays "$dir" "$linux_build/replays-linux" wine_in "$dir" "$dir/tests/game/game_replay_run.exe"
done
wine_in build-win64 build-win64/tests/game/game_replay_run.exe record build-win64/replays-win64 | tr -d '\r' | grep '^recorded '
watch_replays linux build-win64/replays-win64 "$linux_build/tests/game/game_replay_run"

for dir in build-win64 build-win32; do
  zip=$(ls build/windows/tolvane-*-win${dir#build-win}.zip)
  step "the zip end to end: $zip"
  under_x tests/windows/zip_test.sh "$zip" "$dir/zip-test" "$linux_build/window_shot" || failed+=("$zip end to end")
done

step "call-home of the Windows build against a server on 127.0.0.1"
TOLVANE_BUILD_DIR=$PWD/$linux_build \
  TOLVANE_CALLHOME_COMMAND="'$PWD/scripts/wine_run.sh' '$PWD/build-win64/wine' '$PWD/build-win64' '$PWD/build-win64/tolvane-callhome.exe'" \
  under_x "$linux_build/tests/e2e/callhome_test" --gtest_filter='CallHome.SwitchedOn*' || failed+=("Windows call-home")

for dir in build-win64 build-win32; do WINEPREFIX=$PWD/$dir/wine wineserver -k 2> /dev/null; done
step "Windows stage done"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
